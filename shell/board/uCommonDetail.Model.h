#pragma once
// The notice and advice detail, the answer and the advice editor without a window: the requests
// (keys in the services' order), reading a notice or a post whole before anything is shown, the
// attachment download address, and the picture an advice post carries.
#include "library/Lib.JSON.h"
#include "library/Lib.Picture.h"

#include <cstdint>
#include <string>

namespace kwo {

inline constexpr const char* kNoticeDetailService = "TULK_NOTI_002.jt";
inline constexpr const char* kAdviceDetailService = "TULK_CUCN_003.jt";
inline constexpr const char* kAdviceDeleteService = "TULK_CUCN_005.jt";
inline constexpr const char* kAdviceRegisterService = "TULK_CUCN_001.jt";
inline constexpr const char* kAdviceModifyService = "TULK_CUCN_004.jt";

inline constexpr const char* kDeleteQuestion = "해당 내용을 삭제 하시겠습니까?";
inline constexpr const char* kSavedText = "파일저장이 완료 되었습니다.";
inline constexpr const char* kSaveFailedText = "파일저장에 실패 하였습니다.";
// The most an attachment (a notice's, an advice post's or an answer's: pictures and documents) may
// bring to disk; a server that sends more is cut off there.
inline constexpr long long kAttachmentMaxBytes = 50ll << 20;
inline constexpr const char* kNoSubjectText = "제목을 입력해 주십시오.";
inline constexpr const char* kNoContentsText = "내용을 입력해 주십시오.";

std::string NoticeDetailRequest(const std::string& id);
std::string AdviceDetailRequest(const std::string& seqNo);
std::string AdviceDeleteRequest(const std::string& loginId, const std::string& seqNo);

// A new advice post. FileName is the picture's name without folder ("" without a picture),
// FileBase64 its bytes in Base64.
struct TAdvicePost {
    std::string UserId, UserName, Subject, Contents, FileName, FileBase64;
};
std::string AdviceRegisterRequest(const TAdvicePost& post);

// A change to a post: the new subject, text and picture, and the post's present attachment, which
// is kept ("OLD_FILE_DEL" "0").
struct TAdviceChange {
    std::string UserId, SeqNo, Subject, Contents;
    std::string OldFileUrl, OldFileName, OldFileExt;
    std::string FileName, FileBase64;
};
std::string AdviceModifyRequest(const TAdviceChange& change);

// An attachment: server path, file name without extension, extension.
struct TAttachment {
    std::string Url, Name, Ext;
    bool Present() const { return !Name.empty(); }
    // The download button's caption and the file name the save dialog proposes.
    std::string Caption() const { return Name + "." + Ext; }
};

// The download address of an attachment on the download page `page`. Each
// query value is percent-encoded from its ANSI code page bytes, so a name holding "&", "#" or a
// space reaches the server as one value.
std::string AttachmentUrl(const std::string& page, const TAttachment& file);

// The item before or after the shown one.
struct TNeighbour {
    bool Shown = false;
    std::string Title;
    int Tag = 0; // the item's id as a number
};

// A notice as the detail and the urgent pop-up show it.
struct TNoticeView {
    bool HasDetail = false; // "DTL" was present
    std::string Title, NameLine, CountLine;
    std::string Text;       // line breaks as LF
    bool HasText = false;   // "ID_TEXT" present and not null
    std::string ContentUrl; // trimmed; empty without one
    bool HasContentUrl = false;
    TAttachment File;
    TNeighbour Prev, Next;
};
// Reads the "OBJ" object of a notice reply whole; a missing key the detail needs raises
// "TJSONObject[KEY] not found." before anything is shown.
TNoticeView ReadNoticeView(const TJSONObject& obj);

// The company's answer to a post.
struct TAnswer {
    bool Present = false;
    TAttachment File;
    std::string FilePath; // "url/name.ext", handed on as the answer form takes it
    std::string Name, Contents;
};

struct TAdviceView {
    bool HasPost = false; // "BBS_VIEW" was present
    std::string Title, StateLine;
    std::string Contents; // line breaks as LF
    std::string SeqNo, RegistId;
    TAttachment File;
    TAnswer Answer;
    TNeighbour Prev, Next;
};
TAdviceView ReadAdviceView(const TJSONObject& obj);

// Whether a content address may be shown in the embedded browser: only http and https.
bool IsWebAddress(const std::string& url);
// Whether the notice shows its content page (a web address) in place of its text.
inline bool HasContentPage(const TNoticeView& view) {
    return view.HasContentUrl && IsWebAddress(view.ContentUrl);
}

// --- the post's picture ---------------------------------------------------------------------------

// The largest picture a post carries; the whole file travels inside one request.
inline constexpr std::int64_t kAdvicePictureLimit = 5 * 1024 * 1024;
inline constexpr const char* kNotJpegText = "JPEG 형식의 사진 파일만 첨부할 수 있습니다.";
inline constexpr const char* kPictureTooLargeText = "첨부 사진은 5MB 이하의 파일만 등록할 수 있습니다.";
inline constexpr const char* kPictureUnreadableText = "첨부 파일을 읽을 수 없습니다.";

// Reads the picture at `path` into `picture` when it is a JPEG within the limit that decodes whole
// (nothing of it is drawn: the editor shows its path); a file over the limit is refused before it
// is read.
TPictureRead ReadAdvicePicture(const std::string& path, TCheckedPicture& picture);
// The message for a refused picture (naming the file when its content is refused); empty for Ok
// and for a check the program's end broke off.
std::string PictureCheckText(TPictureRead check, const std::string& path);

} // namespace kwo
