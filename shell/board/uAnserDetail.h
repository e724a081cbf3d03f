#pragma once
// The company's answer to an advice post: its title, its text and its attachment.
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"

#include <string>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kwo {

class TfAnserDetail : public TvkScreen {
public:
    explicit TfAnserDetail(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);

    // Filled by the detail in this order; FilePath is handed on but not used here.
    std::string FilePath, FileUrl, FileName, FileExt, ReplyName, ReplyContents;

    QLabel* lblTitle = nullptr;
    QPlainTextEdit* memContents = nullptr;
    TvkImage* imgAttech = nullptr;
    QPushButton* btnAttech = nullptr;
    QProgressBar* prgDownload = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    void btnAttechClick();

protected:
    void DoShow() override;
};

} // namespace kwo
