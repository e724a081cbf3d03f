// The .xlsx reader: a zip package of XML parts, opened with libzip from memory and read with
// QXmlStreamReader as the parts unpack, never a whole part at once. The package's own relationship
// parts lead to the workbook, its first sheet and its shared strings; the usual part names stand in
// where a package leaves them out. The sheet is read before the shared strings: a sheet past the
// row limit is refused by its dimension or its rows before any string is read, and only the strings
// the kept cells name are taken.
#include "messaging/workbook/Workbook.h"
#include "messaging/workbook/WorkbookLibraries.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kwo {

namespace {

using TReason = EWorkbookError::TReason;
using namespace Qt::Literals::StringLiterals;

[[noreturn]] void Fail(TReason reason) {
    throw EWorkbookError::Of(reason);
}

// A part of the package, unpacked a piece at a time.
class TPartSource {
public:
    TPartSource(const TZipApi& api, zip_file_t* file, std::size_t maxBytes)
        : Api(api), File(file), MaxBytes(maxBytes) {}
    ~TPartSource() {
        if (File)
            Api.Fclose(File);
    }
    TPartSource(const TPartSource&) = delete;
    TPartSource& operator=(const TPartSource&) = delete;

    // The next piece; empty at the end of the part.
    QByteArray Next() {
        QByteArray piece(65536, Qt::Uninitialized);
        const zip_int64_t got = Api.Fread(File, piece.data(), static_cast<zip_uint64_t>(piece.size()));
        if (got < 0)
            Fail(TReason::Damaged);
        // The stored size may lie; what is unpacked is counted as it comes.
        Total += static_cast<std::size_t>(got);
        if (Total > MaxBytes)
            Fail(TReason::TooLarge);
        piece.truncate(static_cast<qsizetype>(got));
        return piece;
    }

private:
    const TZipApi& Api;
    zip_file_t* File;
    std::size_t MaxBytes;
    std::size_t Total = 0;
};

// The archive, closed however the reading ends.
class TZipPackage {
public:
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
            Api.SourceFree(source);
            Fail(TReason::Damaged);
        }
    }
    ~TZipPackage() { Api.Discard(Archive); }
    TZipPackage(const TZipPackage&) = delete;
    TZipPackage& operator=(const TZipPackage&) = delete;

    // A part opened for reading; null when the package has no such part.
    std::unique_ptr<TPartSource> Open(const std::string& name) const {
        zip_int64_t index = Api.NameLocate(Archive, name.c_str(), 0);
        if (index < 0)
            index = Api.NameLocate(Archive, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_stat_t stat;
        Api.StatInit(&stat);
        if (Api.StatIndex(Archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            Fail(TReason::Damaged);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            Fail(TReason::Encrypted);
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > MaxPartBytes)
            Fail(TReason::TooLarge);
        zip_file_t* file = Api.FopenIndex(Archive, static_cast<zip_uint64_t>(index), 0);
        if (!file)
            Fail(Api.ErrorCodeZip(Api.GetError(Archive)) == ZIP_ER_NOPASSWD ? TReason::Encrypted
                                                                            : TReason::Damaged);
        return std::make_unique<TPartSource>(Api, file, MaxPartBytes);
    }

private:
    const TZipApi& Api;
    zip_t* Archive = nullptr;
    std::size_t MaxPartBytes;
};

// A reader over one XML part, fed as the part unpacks, that refuses document type declarations
// (nothing in a workbook needs one, and they are how entity tricks get in). Every token goes
// through Read(), so a part cut short or malformed is refused wherever it breaks.
class TPartReader {
public:
    explicit TPartReader(std::unique_ptr<TPartSource> source) : Source(std::move(source)) {}

    // The next token; EndDocument at the end of the part.
    QXmlStreamReader::TokenType Read() {
        for (;;) {
            const auto token = Xml.readNext();
            if (Xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (Ended) {
                    // Fed whole: the part ends where its root element closed, or it was cut short.
                    if (RootClosed)
                        return QXmlStreamReader::EndDocument;
                    Fail(TReason::Damaged);
                }
                const QByteArray piece = Source->Next();
                if (piece.isEmpty())
                    Ended = true;
                else
                    Xml.addData(piece);
                continue;
            }
            if (Xml.hasError() || token == QXmlStreamReader::DTD)
                Fail(TReason::Damaged);
            if (token == QXmlStreamReader::StartElement)
                ++Depth;
            else if (token == QXmlStreamReader::EndElement && --Depth == 0)
                RootClosed = true;
            return token;
        }
    }
    // Moves to the next start element; false at the end of the part.
    bool NextStart() {
        for (;;) {
            const auto token = Read();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndDocument)
                return false;
        }
    }
    QStringView Name() const { return Xml.name(); }
    QStringView Attribute(QLatin1StringView name) const { return Xml.attributes().value(name); }
    // The relationship id attribute (r:id), whatever prefix the package gave its namespace.
    QString RelationshipId() const {
        for (const QXmlStreamAttribute& attribute : Xml.attributes())
            if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
                return attribute.value().toString();
        return {};
    }
    // The text of the element that starts here, without that of its child elements; the reader
    // ends on its end element.
    QString ElementText() {
        QString text;
        for (int depth = 1; depth > 0;) {
            switch (Read()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (depth == 1)
                    text += Xml.text();
                break;
            case QXmlStreamReader::EndDocument:
                Fail(TReason::Damaged);
            default:
                break;
            }
        }
        return text;
    }
    // Passes over the element that starts here.
    void Skip() {
        for (int depth = 1; depth > 0;) {
            const auto token = Read();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::EndDocument)
                Fail(TReason::Damaged);
        }
    }
    // The text of the string item that starts here (<si> or <is>): its <t> runs joined, without
    // the phonetic guides (<rPh>) some spreadsheet programs add to East Asian texts.
    QString ItemText() {
        QString text;
        for (int depth = 1; depth > 0;) {
            switch (Read()) {
            case QXmlStreamReader::StartElement:
                if (Xml.name() == u"rPh")
                    Skip();
                else if (Xml.name() == u"t")
                    text += ElementText();
                else
                    ++depth;
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::EndDocument:
                Fail(TReason::Damaged);
            default:
                break;
            }
        }
        return text;
    }

private:
    std::unique_ptr<TPartSource> Source;
    QXmlStreamReader Xml;
    bool Ended = false;
    bool RootClosed = false;
    int Depth = 0;
};

// The folder of a part name, ending in "/" ("xl/workbook.xml" -> "xl/").
std::string FolderOf(const std::string& part) {
    const auto slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target resolved against the folder of the part that names it.
std::string ResolveTarget(const std::string& folder, const QString& target) {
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

struct TRelationship {
    QString Type;
    QString Target;
};

// The relationship part of a part ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels").
std::string RelationshipsPartOf(const std::string& part) {
    const auto slash = part.rfind('/');
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return FolderOf(part) + "_rels/" + name + ".rels";
}

// The relationships in a relationship part, by id.
std::map<QString, TRelationship> Relationships(const TZipPackage& zip, const std::string& relsPart) {
    std::map<QString, TRelationship> out;
    auto part = zip.Open(relsPart);
    if (!part)
        return out;
    TPartReader xml(std::move(part));
    while (xml.NextStart())
        if (xml.Name() == u"Relationship")
            out[xml.Attribute("Id"_L1).toString()] = {xml.Attribute("Type"_L1).toString(),
                                                      xml.Attribute("Target"_L1).toString()};
    return out;
}

std::optional<std::string> TargetOfType(const std::map<QString, TRelationship>& relationships,
                                        const std::string& folder, QStringView typeEnd) {
    for (const auto& [id, relationship] : relationships)
        if (relationship.Type.endsWith(typeEnd))
            return ResolveTarget(folder, relationship.Target);
    return std::nullopt;
}

// "BC12" -> column 55, row 12; false for anything else.
bool ParseCellRef(QStringView ref, int& column, int& row) {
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

// "A1:F200" -> 200, the dimension's last row; 0 when it names none.
int LastRowOfRange(QStringView range) {
    const auto colon = range.lastIndexOf(u':');
    int column = 0;
    int row = 0;
    return ParseCellRef(colon < 0 ? range : range.mid(colon + 1), column, row) ? row : 0;
}

// A number cell's text from its stored form.
std::string NumberText(const QString& stored) {
    const std::string text = stored.trimmed().toStdString();
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return text;
    return NumberCellText(value);
}

class TXlsxReader final : public IWorkbookReader {
public:
    void ReadFirstSheet(const std::string& path, const TWorkbookLimits& limits, TWorksheet& sheet) override {
        const int columns = sheet.ColumnCount();
        const std::string bytes = ReadWorkbookFile(path, limits.MaxFileBytes);
        TZipPackage zip(bytes, limits.MaxPartBytes);

        const std::string workbook = TargetOfType(Relationships(zip, "_rels/.rels"), "", u"/officeDocument")
                                         .value_or("xl/workbook.xml");
        auto book = zip.Open(workbook);
        if (!book)
            Fail(TReason::Damaged);
        const std::string folder = FolderOf(workbook);
        const auto relationships = Relationships(zip, RelationshipsPartOf(workbook));

        QString firstSheetId;
        {
            TPartReader xml(std::move(book));
            while (xml.NextStart())
                if (xml.Name() == u"sheet") {
                    firstSheetId = xml.RelationshipId();
                    break;
                }
        }
        std::string sheetPart = folder + "worksheets/sheet1.xml";
        if (const auto found = relationships.find(firstSheetId); found != relationships.end())
            sheetPart = ResolveTarget(folder, found->second.Target);
        auto sheetData = zip.Open(sheetPart);
        if (!sheetData)
            Fail(TReason::Damaged);

        TSharedCells shared;
        ReadSheet(TPartReader(std::move(sheetData)), sheet, shared, columns, limits);
        if (shared.MaxIndex < 0)
            return;

        const std::string stringsPart =
            TargetOfType(relationships, folder, u"/sharedStrings").value_or(folder + "sharedStrings.xml");
        auto strings = zip.Open(stringsPart);
        if (!strings)
            Fail(TReason::Damaged);
        ResolveSharedStrings(TPartReader(std::move(strings)), sheet, shared, columns, limits);
    }

private:
    // The kept cells that name a shared string, by their place in the sheet (row by row,
    // `columns` a row): the string's index + 1, or 0.
    struct TSharedCells {
        std::vector<std::uint32_t> Index;
        long long MaxIndex = -1;
    };

    static void ReadSheet(TPartReader&& xml, TWorksheet& sheet, TSharedCells& shared, int columns,
                          const TWorkbookLimits& limits) {
        const int lastAllowed = limits.LastAllowedRow();
        int row = 0;
        int column = 0;
        while (xml.NextStart()) {
            if (xml.Name() == u"dimension") {
                // The sheet says how far it reaches: a sheet past the limit is refused unread.
                if (LastRowOfRange(xml.Attribute("ref"_L1)) > lastAllowed)
                    Fail(TReason::TooLarge);
                continue;
            }
            if (xml.Name() == u"row") {
                bool ok = false;
                const int numbered = xml.Attribute("r"_L1).toInt(&ok);
                row = ok && numbered > 0 ? numbered : row + 1;
                column = 0;
                continue;
            }
            if (xml.Name() != u"c")
                continue;
            int refColumn = 0;
            int refRow = 0;
            if (ParseCellRef(xml.Attribute("r"_L1), refColumn, refRow)) {
                column = refColumn;
                row = refRow;
            } else {
                ++column;
                if (row == 0)
                    row = 1;
            }
            const QStringView typeView = xml.Attribute("t"_L1);
            const enum {
                Number,
                Shared,
                Inline,
                Boolean,
                Plain
            } type = typeView == u"s"                                             ? Shared
                     : typeView == u"inlineStr"                                   ? Inline
                     : typeView == u"b"                                           ? Boolean
                     : typeView == u"str" || typeView == u"e" || typeView == u"d" ? Plain
                                                                                  : Number;
            QString stored;
            QString inlineText;
            for (int depth = 1; depth > 0;) {
                const auto token = xml.Read();
                if (token == QXmlStreamReader::StartElement) {
                    if (xml.Name() == u"v")
                        stored = xml.ElementText();
                    else if (xml.Name() == u"is")
                        inlineText = xml.ItemText();
                    else
                        ++depth;
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                } else if (token == QXmlStreamReader::EndDocument) {
                    Fail(TReason::Damaged);
                }
            }
            const std::size_t slot = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                                     static_cast<std::size_t>(column - 1);
            if (type == Shared) {
                if (stored.isEmpty())
                    continue;
                bool ok = false;
                const qlonglong index = QStringView(stored).trimmed().toLongLong(&ok);
                if (!ok || index < 0)
                    Fail(TReason::Damaged);
                if (static_cast<unsigned long long>(index) >= limits.MaxSharedStrings || row > lastAllowed)
                    Fail(TReason::TooLarge);
                if (column > columns) {
                    sheet.MarkUsedRow(row);
                    continue;
                }
                if (shared.Index.size() <= slot)
                    shared.Index.resize(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns));
                shared.Index[slot] = static_cast<std::uint32_t>(index) + 1;
                shared.MaxIndex = std::max<long long>(shared.MaxIndex, index);
                continue;
            }
            std::string text;
            if (type == Inline) {
                text = inlineText.toStdString();
            } else if (type == Boolean) {
                if (!stored.isEmpty())
                    text = QStringView(stored).trimmed() == u"1" ? "TRUE" : "FALSE";
            } else if (type == Plain) {
                text = stored.toStdString();
            } else if (!stored.isEmpty()) {
                text = NumberText(stored);
            }
            if (text.empty())
                continue;
            if (row > lastAllowed)
                Fail(TReason::TooLarge);
            // A later cell of the same place stands instead of an earlier shared one.
            if (slot < shared.Index.size() && column <= columns)
                shared.Index[slot] = 0;
            sheet.SetCell(row, column, text);
        }
    }

    // Reads the shared strings up to the last one a kept cell names, keeping only those named,
    // then gives each such cell its text (each copy counted against the sheet's budget).
    static void ResolveSharedStrings(TPartReader&& xml, TWorksheet& sheet, const TSharedCells& shared,
                                     int columns, const TWorkbookLimits& limits) {
        const auto count = static_cast<std::size_t>(shared.MaxIndex) + 1;
        std::vector<bool> named(count);
        for (const std::uint32_t index : shared.Index)
            if (index)
                named[index - 1] = true;
        std::vector<TWorksheet::TSpan> spans(count);
        std::string texts;
        std::size_t item = 0;
        while (item < count && xml.NextStart()) {
            if (xml.Name() != u"si")
                continue;
            if (!named[item]) {
                xml.Skip();
            } else {
                const QByteArray text = xml.ItemText().toUtf8();
                if (texts.size() + static_cast<std::size_t>(text.size()) > limits.MaxTextBytes)
                    Fail(TReason::TooLarge);
                spans[item] = {static_cast<std::uint32_t>(texts.size()),
                               static_cast<std::uint32_t>(text.size())};
                texts.append(text.constData(), static_cast<std::size_t>(text.size()));
            }
            ++item;
        }
        // A cell naming a string the table does not hold.
        if (item < count)
            Fail(TReason::Damaged);
        for (std::size_t slot = 0; slot < shared.Index.size(); ++slot) {
            if (!shared.Index[slot])
                continue;
            const TWorksheet::TSpan span = spans[shared.Index[slot] - 1];
            sheet.SetCell(static_cast<int>(slot / static_cast<std::size_t>(columns)) + 1,
                          static_cast<int>(slot % static_cast<std::size_t>(columns)) + 1,
                          std::string_view(texts).substr(span.Offset, span.Length));
        }
    }
};

} // namespace

IWorkbookReader& XlsxReader() {
    static TXlsxReader reader;
    return reader;
}

} // namespace kwo
