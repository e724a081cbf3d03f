/*
 * Builds the request bodies for the notice and advice services and turns their replies into plain
 * view structs that the detail screen shows. The request functions hand their values to
 * FormatRequest in each service's key order. ReadNoticeView and ReadAdviceView read a reply object
 * into a view; the helpers decide which optional keys count and which list item is the previous or
 * next one. AttachmentUrl percent-encodes each query value from its CP949 bytes. The picture check
 * passes the advice limit and the JPEG-only rule to ReadPictureFile and maps each refusal to its
 * text.
 */
#include "shell/board/uCommonDetail.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <cctype>

namespace kwo {

namespace {

// A key counts only when it exists and is not null, so every optional read treats a null the same
// as an absent key.
bool Present(const TJSONObject& obj, const std::string& key) {
    return obj.Has(key) && !obj.IsNull(key);
}

// A key that must be there; a null value reads as empty (the servers send null for "none").
std::string Required(const TJSONObject& obj, const std::string& key) {
    // Only null is checked, so an absent key still reaches GetString.
    return obj.IsNull(key) ? std::string() : obj.GetString(key);
}

// The memo shows lines however the server ended them.
std::string Lines(const std::string& text) {
    // Only CRLF pairs collapse: "a\r\nb" and "a\nb" both end as "a\nb", and a lone CR is left as
    // it is.
    return ReplaceAll(text, "\r\n", "\n");
}

// The first element of an optional array of objects; false when the key is absent, null or the
// array is empty (an empty list means there is nothing, not a broken reply).
bool FirstOf(const TJSONObject& obj, const std::string& key, TJSONObject& first) {
    if (!Present(obj, key))
        return false;
    const TJSONArray list = obj.GetJSONArray(key);
    if (list.Length() == 0)
        return false;
    // Only the first element is read; any later ones are ignored.
    first = list.GetJSONObject(0);
    return true;
}

// Each item carrying "GBN" fills one side: "NEXT" fills next, and any other GBN value fills prev.
// Items without GBN are skipped. An absent or null list leaves both sides hidden.
void ReadNeighbours(const TJSONObject& obj, const std::string& listKey, const std::string& titleKey,
                    const std::string& idKey, TNeighbour& prev, TNeighbour& next) {
    if (!Present(obj, listKey))
        return;
    const TJSONArray list = obj.GetJSONArray(listKey);
    for (int i = 0; i < list.Length(); ++i) {
        const TJSONObject item = list.GetJSONObject(i);
        if (!item.Has("GBN"))
            continue;
        // A later item for the same side overwrites the earlier one's title.
        TNeighbour& side = item.OptString("GBN") == "NEXT" ? next : prev;
        side.Shown = true;
        side.Title = item.OptString(titleKey);
        // Without the id key the side keeps its earlier Tag, or 0.
        if (item.Has(idKey))
            side.Tag = item.GetInt(idKey);
    }
}

// Unreserved characters stay; every other byte of the ANSI form is written as %XX.
std::string QueryValue(const std::string& text) {
    // The text is first converted from UTF-8 to CP949, so the encoded bytes are the ANSI ones. For
    // example, a space (0x20) gives '%', kHex[2], kHex[0], that is "%20", and "&" (0x26) gives
    // "%26".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : Utf8ToCp949(text)) {
        // The byte is read unsigned, so a byte such as 0xB0 indexes kHex with 11 and 0 and gives
        // "%B0".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::string NoticeDetailRequest(const std::string& id) {
    // The id goes through ReqArg::Ansi; the second value is the fixed literal "P".
    return FormatRequest(R"({"ID_NO":"%s", "GBN":"%s"})", {ReqArg::Ansi(id), "P"});
}

std::string AdviceDetailRequest(const std::string& seqNo) {
    return FormatRequest(R"({"SEQ_NO":"%s"})", {ReqArg::Ansi(seqNo)});
}

std::string AdviceDeleteRequest(const std::string& loginId, const std::string& seqNo) {
    return FormatRequest(R"({"USER_ID":"%s","SEQ_NO":"%s"})", {ReqArg::Ansi(loginId), ReqArg::Ansi(seqNo)});
}

// Free-text fields go through ReqArg::MultiLine and the user id through ReqArg::Ansi. The Base64
// bytes are passed as a plain string, not wrapped in a ReqArg.
std::string AdviceRegisterRequest(const TAdvicePost& post) {
    return FormatRequest(
        R"({"USER_ID":"%s","USER_NAME":"%s","SUBJECT":"%s","CONTENTS":"%s","FILE_NAME":"%s","FILE_INFO":"%s"})",
        {ReqArg::Ansi(post.UserId), ReqArg::MultiLine(post.UserName), ReqArg::MultiLine(post.Subject),
         ReqArg::MultiLine(post.Contents), ReqArg::MultiLine(post.FileName), post.FileBase64});
}

// OLD_FILE_DEL is always "0". Unlike registration, the new file name goes through ReqArg::Ansi
// rather than MultiLine.
std::string AdviceModifyRequest(const TAdviceChange& change) {
    return FormatRequest(
        R"({"USER_ID":"%s","SEQ_NO":"%s","SUBJECT":"%s","CONTENTS":"%s","OLD_FILE_DEL":"%s","OLD_FILE_URL":"%s","OLD_PFILE_NAME":"%s","OLD_FILE_EXT":"%s","FILE_NAME":"%s","FILE_INFO":"%s"})",
        {ReqArg::Ansi(change.UserId), ReqArg::Ansi(change.SeqNo), ReqArg::MultiLine(change.Subject),
         ReqArg::MultiLine(change.Contents), "0", ReqArg::Ansi(change.OldFileUrl),
         ReqArg::Ansi(change.OldFileName), ReqArg::Ansi(change.OldFileExt), ReqArg::Ansi(change.FileName),
         change.FileBase64});
}

std::string AttachmentUrl(const std::string& page, const TAttachment& file) {
    // The name is encoded once and used for both pFileName and lFileName. For example, page
    // "p.jsp" with Url "/a b", Ext "jpg" and Name "x&y" gives
    // "p.jsp?fileUrl=%2Fa%20b&fileExt=jpg&pFileName=x%26y&lFileName=x%26y".
    const std::string name = QueryValue(file.Name);
    return page + "?fileUrl=" + QueryValue(file.Url) + "&fileExt=" + QueryValue(file.Ext) +
           "&pFileName=" + name + "&lFileName=" + name;
}

TNoticeView ReadNoticeView(const TJSONObject& obj) {
    TNoticeView view;
    if (Present(obj, "DTL")) {
        // Within DTL, the title, name, date and hit count are read without a presence check. Only
        // the text and the content address are optional.
        const TJSONObject dtl = obj.GetJSONObject("DTL");
        view.HasDetail = true;
        view.Title = dtl.GetString("ID_TITLE");
        // The line joins the name and the date, as FormatDateDots formats it, with " | ".
        view.NameLine = dtl.GetString("ID_NAME") + " | " + FormatDateDots(dtl.GetString("ID_DATE"));
        view.CountLine = "조회수 : " + dtl.GetString("ID_HIT");
        // A notice with a content page may come without a text of its own.
        view.HasText = Present(dtl, "ID_TEXT");
        if (view.HasText)
            view.Text = Lines(dtl.GetString("ID_TEXT"));
        view.HasContentUrl = Present(dtl, "CONTENT_URL");
        if (view.HasContentUrl)
            view.ContentUrl = TrimText(dtl.GetString("CONTENT_URL"));
    }
    TJSONObject file;
    // The attachment is taken only when the first FILE element has a non-null PFILE_NAME;
    // otherwise File stays empty and Present() is false.
    if (FirstOf(obj, "FILE", file) && Present(file, "PFILE_NAME")) {
        view.File.Url = file.GetString("FILE_URL");
        view.File.Name = file.GetString("PFILE_NAME");
        // Only the extension is trimmed; the path and the name are kept as sent.
        view.File.Ext = TrimText(file.GetString("FILE_EXT"));
    }
    ReadNeighbours(obj, "SUB", "ID_TITLE", "ID_NO", view.Prev, view.Next);
    return view;
}

TAdviceView ReadAdviceView(const TJSONObject& obj) {
    TAdviceView view;
    if (Present(obj, "BBS_VIEW")) {
        const TJSONObject post = obj.GetJSONObject("BBS_VIEW");
        view.HasPost = true;
        view.Title = post.GetString("SUBJECT");
        view.StateLine = "[" + post.GetString("REPLY_GBN") + "]";
        view.Contents = Lines(post.GetString("CONTENTS"));
        view.SeqNo = post.GetString("SEQ_NO");
        view.RegistId = post.GetString("REGIST_ID");
        if (Present(post, "FILE_NAME")) {
            view.File.Url = post.GetString("FILE_URL");
            view.File.Name = post.GetString("FILE_NAME");
            // Unlike a notice's attachment, the extension is not trimmed here.
            view.File.Ext = post.GetString("FILE_EXT");
        }
    }
    TJSONObject reply;
    if (FirstOf(obj, "REPLY_LIST", reply)) {
        TAnswer& answer = view.Answer;
        answer.Present = true;
        // The answer's file fields go through Required, so a null reads as "" while the name and
        // contents are read directly.
        answer.File.Url = Required(reply, "FILE_URL");
        answer.File.Name = Required(reply, "FILE_NAME");
        answer.File.Ext = Required(reply, "FILE_EXT");
        answer.Name = reply.GetString("REPLY_NAME");
        answer.Contents = reply.GetString("REPLY_CONTENTS");
        // For example, "/up", "a" and "jpg" give "/up/a.jpg". When all three are null the path is
        // still built, as "/.".
        answer.FilePath = answer.File.Url + "/" + answer.File.Name + "." + answer.File.Ext;
    }
    ReadNeighbours(obj, "SUB_LIST", "SUBJECT", "SEQ_NO", view.Prev, view.Next);
    return view;
}

bool IsWebAddress(const std::string& url) {
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}

TPictureRead ReadAdvicePicture(const std::string& path, TCheckedPicture& picture) {
    // Only JPEG is accepted, up to 5 * 1024 * 1024 = 5,242,880 bytes.
    return ReadPictureFile(path, kAdvicePictureLimit, {TPictureFormat::Jpeg}, {}, picture);
}

std::string PictureCheckText(TPictureRead check, const std::string& path) {
    // The three texts are passed in the order unreadable, not JPEG, too large.
    return PictureRefusalText(check, path, {kPictureUnreadableText, kNotJpegText, kPictureTooLargeText});
}

} // namespace kwo
