// The .xlsx reader: a zip package of XML parts, opened with libzip from memory and read with
// QXmlStreamReader. The package's own relationship parts lead to the workbook, its first sheet and
// its shared strings; the usual part names stand in where a package leaves them out.
#include "messaging/Workbook.h"
#include "messaging/WorkbookLibraries.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;

[[noreturn]] void Fail(TReason reason) {
    throw EWorkbookError::Of(reason);
}

// The archive, closed however the reading ends.
class TZipPackage {
public:
    // The zero passed to SourceBufferCreate asks libzip not to free the buffer, so the source
    // reads the caller's bytes in place and they must outlive the package. A failure to create the
    // source is reported as TooLarge, and a failure to open the archive as Damaged.
    TZipPackage(const std::string& bytes, std::size_t maxPartBytes) : Api(Zip()), MaxPartBytes(maxPartBytes) {
        zip_error_t error;
        Api.ErrorInit(&error);
        zip_source_t* source = Api.SourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
        if (!source) {
            Api.ErrorFini(&error);
            Fail(TReason::TooLarge);
        }
        Archive = Api.OpenFromSource(source, ZIP_RDONLY, &error);
        Api.ErrorFini(&error);
        if (!Archive) {
            // The archive did not take the source when opening failed, so it is freed here. On
            // success the archive owns it and Discard releases both.
            Api.SourceFree(source);
            Fail(TReason::Damaged);
        }
    }
    // Archive is never null here, because the constructor throws before it could finish with a
    // null archive.
    ~TZipPackage() { Api.Discard(Archive); }
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    // The unpacked bytes of a part; nullopt when the package has no such part.
    std::optional<QByteArray> Part(const std::string& name) const {
        // Checks run in this order: the part is located, its entry is checked for encryption, then
        // its stored size, then it is opened, and then the unpacked bytes are counted against the
        // limit. An open that fails for lack of a password counts as Encrypted, and any other
        // failure counts as Damaged.
        const zip_int64_t index = Locate(name);
        if (index < 0)
            return std::nullopt;
        zip_stat_t stat;
        Api.StatInit(&stat);
        if (Api.StatIndex(Archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            Fail(TReason::Damaged);
        // Only fields that libzip marks in stat.valid are trusted. An entry whose encryption or
        // size is unknown passes on to the open and the counted read.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            Fail(TReason::Encrypted);
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxPartBytes)
            Fail(TReason::TooLarge);
        zip_file_t* file = Api.FopenIndex(Archive, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            Fail(Api.ErrorCodeZip(Api.GetError(Archive)) == ZIP_ER_NOPASSWD ? TReason::Encrypted
                                                                            : TReason::Damaged);
        QByteArray data;
        // The chunk is read into a 64 KiB buffer on the stack, and each chunk is appended only
        // after the running total has been checked.
        char chunk[65536];
        for (;;) {
            const zip_int64_t got = Api.Fread(file, chunk, sizeof chunk);
            if (got < 0) {
                Api.Fclose(file);
                Fail(TReason::Damaged);
            }
            if (got == 0)
                break;
            // The stored size may lie; what is unpacked is counted as it comes.
            if (static_cast<std::size_t>(data.size()) + static_cast<std::size_t>(got) > MaxPartBytes) {
                Api.Fclose(file);
                Fail(TReason::TooLarge);
            }
            data.append(chunk, static_cast<qsizetype>(got));
        }
        // A failure reported when the file is closed still rejects the part as Damaged, even
        // though every byte has been read.
        if (Api.Fclose(file) != 0)
            Fail(TReason::Damaged);
        return data;
    }

private:
    // An exact match on the name is tried first, and a case-insensitive match only when that
    // fails. The result is negative when neither match finds the part.
    zip_int64_t Locate(const std::string& name) const {
        zip_int64_t index = Api.NameLocate(Archive, name.c_str(), 0);
        if (index < 0)
            index = Api.NameLocate(Archive, name.c_str(), ZIP_FL_NOCASE);
        return index;
    }

    const TZipApi& Api;
    zip_t* Archive = nullptr;
    // The same limit is applied twice: once to the size the entry declares and once to the bytes
    // actually unpacked.
    std::size_t MaxPartBytes;
};

// A reader over one XML part that refuses document type declarations (nothing in a workbook
// needs one, and they are how entity tricks get in).
class TPartReader {
public:
    explicit TPartReader(const QByteArray& data) : Xml(data) {}

    // Moves to the next start element; false at the end of the part. Raises on malformed XML.
    bool NextStart() {
        // Every token up to the next start element is skipped, but a DTD anywhere before it
        // rejects the part at once.
        while (!Xml.atEnd()) {
            const auto token = Xml.readNext();
            if (token == QXmlStreamReader::DTD)
                Fail(TReason::Damaged);
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        Check();
        return false;
    }
    // Moves to the next token; false at the end.
    bool Next() {
        // Returns false when the token just read leaves the reader at its end, so the caller never
        // gets to handle the final token.
        if (Xml.atEnd()) {
            Check();
            return false;
        }
        if (Xml.readNext() == QXmlStreamReader::DTD)
            Fail(TReason::Damaged);
        Check();
        return !Xml.atEnd();
    }
    // A part cut short is as damaged as one that is malformed: the whole part is in memory.
    void Check() const {
        if (Xml.hasError())
            Fail(TReason::Damaged);
    }
    QStringView Name() const { return Xml.name(); }
    QString Attribute(const char* name) const {
        return Xml.attributes().value(QLatin1StringView(name)).toString();
    }
    // The relationship id attribute (r:id), whatever prefix the package gave its namespace.
    QString RelationshipId() const {
        // The first attribute whose local name is "id" and that has any namespace wins. An
        // unqualified id attribute is ignored.
        for (const QXmlStreamAttribute& attribute : Xml.attributes())
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        return {};
    }
    // The text of the string item that starts here (<si> or <is>): its <t> runs joined, without
    // the phonetic guides (<rPh>) some spreadsheet programs add to East Asian texts.
    QString ItemText() {
        // depth counts the item's own element as 1, so the loop stops on the item's end tag.
        // Example: <si><r><t>a</t></r><rPh><t>x</t></rPh></si> gives "a", because the <t> inside
        // <rPh> is seen while phonetic is 1 and is only passed over.
        QString text;
        int depth = 1;
        int phonetic = 0;
        while (depth > 0 && Next()) {
            if (Xml.isStartElement()) {
                ++depth;
                if (Xml.name() == u"rPh")
                    ++phonetic;
                else if (Xml.name() == u"t" && phonetic == 0) {
                    // readElementText stops on the </t> end element, so the loop never sees that
                    // end tag. The depth it added is taken back here instead.
                    text += Xml.readElementText(QXmlStreamReader::SkipChildElements);
                    Check();
                    --depth;
                }
            } else if (Xml.isEndElement()) {
                --depth;
                if (Xml.name() == u"rPh")
                    --phonetic;
            }
        }
        return text;
    }
    QString ElementText() {
        // The reader is left on the element's own end tag, so a caller that counts depth must not
        // count this element.
        QString text = Xml.readElementText(QXmlStreamReader::SkipChildElements);
        Check();
        return text;
    }
    bool IsStart() const { return Xml.isStartElement(); }
    bool IsEnd() const { return Xml.isEndElement(); }

private:
    QXmlStreamReader Xml;
};

// The folder of a part name, ending in "/" ("xl/workbook.xml" -> "xl/").
std::string FolderOf(const std::string& part) {
    // A name with no slash is at the package root, so its folder is the empty string.
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
std::string ResolveTarget(const std::string& folder, const QString& target) {
    // A target that starts with "/" is taken from the package root, and any other target is joined
    // to the folder. Empty and "." segments are dropped, and ".." removes the segment before it
    // but never climbs above the root. Example: folder "xl/" and target "../docProps/app.xml" give
    // "docProps/app.xml".
    std::string path = target.toStdString();
    std::string joined = !path.empty() && path.front() == '/' ? path.substr(1) : folder + path;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        const auto end = joined.find('/', start);
        const std::string piece =
            joined.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    for (const auto& piece : parts)
        out += (out.empty() ? "" : "/") + piece;
    return out;
}

// Type is the relationship's type URI and Target is the raw target text, which is resolved only
// when a part is looked up.
struct TRelationship {
    QString Type;
    QString Target;
};

// The relationship part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string RelationshipsPartOf(const std::string& part) {
    const auto slash = part.rfind('/');
    // Example: a root part "workbook.xml" maps to "_rels/workbook.xml.rels".
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return FolderOf(part) + "_rels/" + name + ".rels";
}

// The relationships in a relationship part, by id.
std::map<QString, TRelationship> Relationships(const TZipPackage& zip, const std::string& relsPart) {
    // A missing relationship part gives an empty map, which makes every lookup fall back to its
    // default part name. When an Id is repeated, the later entry replaces the earlier one.
    const auto data = zip.Part(relsPart);
    std::map<QString, TRelationship> out;
    if (!data)
        return out;
    TPartReader xml(*data);
    while (xml.NextStart())
        if (xml.Name() == u"Relationship")
            out[xml.Attribute("Id")] = {xml.Attribute("Type"), xml.Attribute("Target")};
    return out;
}

// Picks the first relationship, in id order, whose type ends with typeEnd. The map is sorted by
// id, so ties between matching types are settled by id.
std::optional<std::string> TargetOfType(const std::map<QString, TRelationship>& relationships,
                                        const std::string& folder, QStringView typeEnd) {
    for (const auto& [id, relationship] : relationships)
        if (relationship.Type.endsWith(typeEnd))
            return ResolveTarget(folder, relationship.Target);
    return std::nullopt;
}

// "BC12" -> column 55, row 12; false for anything else.
bool ParseCellRef(QStringView ref, int& column, int& row) {
    // Only uppercase letters are accepted, at most three, so a reference with "$" or lowercase
    // letters is refused. Each letter counts as A=1 through Z=26, so B then C gives 2*26+3 = 55.
    // The bound on r is checked before each multiplication, so r*10+9 stays within int. A
    // reference with no digits, or with row 0, is refused.
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z') {
        col = col * 26 + (ref[i].unicode() - u'A' + 1);
        if (++i > 3)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < u'0' || ref[i] > u'9' || r > 10000000)
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
    }
    if (r < 1)
        return false;
    column = col;
    row = r;
    return true;
}

// A number cell's text from its stored form.
std::string NumberText(const QString& stored) {
    // The trimmed text has to parse as a double in full. Anything else, such as "12abc" or an
    // empty value, is returned as the raw trimmed text rather than going through NumberCellText.
    const std::string text = stored.trimmed().toStdString();
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return text;
    return NumberCellText(value);
}

class TXlsxReader final : public IWorkbookReader {
public:
    // The file is read up to MaxFileBytes. The package's root relationships then give the workbook
    // part, which defaults to "xl/workbook.xml". The workbook's own relationships then give the
    // first sheet and the shared strings. The shared strings are read before the sheet, because
    // sheet cells refer to them by index.
    TWorksheet ReadFirstSheet(const std::string& path, int columns, const TWorkbookLimits& limits) override {
        const std::string bytes = ReadWorkbookFile(path, limits.MaxFileBytes);
        TZipPackage zip(bytes, limits.MaxPartBytes);

        const std::string workbook = TargetOfType(Relationships(zip, "_rels/.rels"), "", u"/officeDocument")
                                         .value_or("xl/workbook.xml");
        const auto book = zip.Part(workbook);
        // The workbook part is required, so a package without it is Damaged.
        if (!book)
            Fail(TReason::Damaged);
        const std::string folder = FolderOf(workbook);
        const auto relationships = Relationships(zip, RelationshipsPartOf(workbook));

        // Only the first <sheet> element in document order counts. If it has no relationship id,
        // the lookup below misses and the default sheet part is used.
        QString firstSheetId;
        {
            TPartReader xml(*book);
            while (xml.NextStart())
                if (xml.Name() == u"sheet") {
                    firstSheetId = xml.RelationshipId();
                    break;
                }
        }
        std::string sheetPart = folder + "worksheets/sheet1.xml";
        if (const auto found = relationships.find(firstSheetId); found != relationships.end())
            sheetPart = ResolveTarget(folder, found->second.Target);

        std::vector<QString> strings;
        // Shared strings are optional. When the part is missing the table stays empty, and any "s"
        // cell with a value then fails as Damaged.
        const std::string stringsPart =
            TargetOfType(relationships, folder, u"/sharedStrings").value_or(folder + "sharedStrings.xml");
        // Items are appended in the order they appear, so a cell's stored index is the item's
        // position in this vector.
        if (const auto data = zip.Part(stringsPart)) {
            TPartReader xml(*data);
            while (xml.NextStart())
                if (xml.Name() == u"si")
                    strings.push_back(xml.ItemText());
        }

        const auto sheetData = zip.Part(sheetPart);
        if (!sheetData)
            Fail(TReason::Damaged);
        return ReadSheet(*sheetData, strings, columns, limits);
    }

private:
    // row and column carry over from cell to cell. A <row> whose r attribute is a positive number
    // sets the row, and any other <row> takes the previous row plus one. Both cases reset column
    // to 0, so a cell without a reference lands in column 1, 2 and so on.
    static TWorksheet ReadSheet(const QByteArray& data, const std::vector<QString>& strings, int columns,
                                const TWorkbookLimits& limits) {
        TWorksheet sheet(columns);
        TPartReader xml(data);
        int row = 0;
        int column = 0;
        while (xml.NextStart()) {
            if (xml.Name() == u"row") {
                bool ok = false;
                const int numbered = xml.Attribute("r").toInt(&ok);
                row = ok && numbered > 0 ? numbered : row + 1;
                column = 0;
                continue;
            }
            if (xml.Name() != u"c")
                continue;
            int refColumn = 0;
            int refRow = 0;
            // A cell's own reference overrides both counters. Without one, the next column is
            // used, and row is raised to 1 if no <row> came first.
            if (ParseCellRef(xml.Attribute("r"), refColumn, refRow)) {
                column = refColumn;
                row = refRow;
            } else {
                ++column;
                if (row == 0)
                    row = 1;
            }
            const QString type = xml.Attribute("t");
            QString stored;
            QString inlineText;
            int depth = 1;
            // depth starts at 1 for the <c> element. <v> and <is> are read through to their own
            // end tags, so they leave depth unchanged, while any other child raises depth until
            // its end tag lowers it again.
            while (depth > 0 && xml.Next()) {
                if (xml.IsStart()) {
                    if (xml.Name() == u"v") {
                        stored = xml.ElementText();
                    } else if (xml.Name() == u"is") {
                        inlineText = xml.ItemText();
                    } else {
                        ++depth;
                    }
                } else if (xml.IsEnd()) {
                    --depth;
                }
            }
            std::string text;
            // An "s" cell with an empty value is skipped. A value that is only whitespace, not a
            // number, or out of the table's range marks the package Damaged.
            if (type == u"s") {
                bool ok = false;
                const qlonglong index = stored.trimmed().toLongLong(&ok);
                if (stored.isEmpty())
                    continue;
                if (!ok || index < 0 || index >= static_cast<qlonglong>(strings.size()))
                    Fail(TReason::Damaged);
                text = strings[static_cast<std::size_t>(index)].toStdString();
            } else if (type == u"inlineStr") {
                text = inlineText.toStdString();
            } else if (type == u"b") {
                // A boolean is TRUE only when its value is exactly "1" after trimming, and any
                // other non-empty value gives FALSE.
                if (!stored.isEmpty())
                    text = stored.trimmed() == u"1" ? "TRUE" : "FALSE";
            } else if (type == u"str" || type == u"e" || type == u"d") {
                // Formula strings, errors and dates are kept as stored, without trimming.
                text = stored.toStdString();
            } else if (!stored.isEmpty()) {
                text = NumberText(stored);
            }
            // Only cells with text are stored, so MaxRows is checked only against rows that hold
            // content.
            if (text.empty())
                continue;
            if (row > limits.MaxRows)
                Fail(TReason::TooLarge);
            sheet.SetCell(row, column, std::move(text));
        }
        return sheet;
    }
};

} // namespace

// Each call returns a new reader, and the reader keeps no state between calls to ReadFirstSheet.
std::unique_ptr<IWorkbookReader> MakeXlsxReader() {
    return std::make_unique<TXlsxReader>();
}

} // namespace kwo
