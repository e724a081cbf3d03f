#pragma once
// Writing a new advice post or changing one: subject, text and one JPEG picture, which travels
// inside the request in Base64. Modal result 1 means the server took the post.
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kwo {

class TfAdviceRegistor : public TvkScreen {
public:
    explicit TfAdviceRegistor(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);

    // 0 a new post, 1 a change to the post SeqNo.
    int EditMode = 0;
    // The chosen picture's file name without folder; emptied when the form shows.
    std::string AttachName;
    // The chosen picture's bytes as they were checked when it was chosen: what the post carries.
    std::string AttachBytes;
    std::string SeqNo;
    std::string OldSubject, OldContents;
    std::string OldFileUrl, OldFileName, OldFileExt;

    QLineEdit* edtSubject = nullptr;
    QPlainTextEdit* momContents = nullptr;
    TvkImgButton* btnFileAdd = nullptr;
    QLabel* lblFileName = nullptr; // the chosen picture's full path
    TvkImgButton* btnRegistor = nullptr;
    TvkImgButton* btnList = nullptr;

    void btnRegistorClick();
    void btnFileAddClick();
    void RegisterAdvice();
    void ModifyAdvice();

protected:
    void DoShow() override;

private:
    // The picture's name and Base64 text for the request.
    void AttachmentBody(std::string& fileName, std::string& base64) const;
    void Send(const char* service, const std::string& request);
};

} // namespace kwo
