#pragma once
// The urgent notice the main window pops up at start: the notice's content page, with a box to
// keep it shut for the rest of the day (recorded in Notitoday.ini beside the program).
#include "shell/board/uBoardParts.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/core/ScreenIds.h"

#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;

namespace kwo {

class IWebView;

class TfNoticeDetail : public TvkScreen {
public:
    explicit TfNoticeDetail(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfNoticeDetail(TComponent* AOwner, QWidget* AParent, const TNoticeDetailArgs& args);
    ~TfNoticeDetail() override;

    // "1" a notice; nothing loads otherwise.
    std::string Kind;
    std::string NoticeId;
    // "1": the list button also asks the main window for the board.
    std::string FromMain;
    // Where the list button's WM_SHOW_NOTICE_LIST goes (when FromMain is "1"): handed over as the
    // pop-up is freed, so the board opens after it. Unset: nothing is sent.
    TPostToMain PostToMain;
    // Today as "YYYYMMDD" when the notice is set aside (tests pin the day).
    std::function<std::string()> Today;

    QLabel* lblTitle = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblCount = nullptr;
    TvkImgButton* btnList2 = nullptr;
    QCheckBox* Chb_Today = nullptr;
    // The browser, made only for a notice with a content page; nullptr before (and for any other).
    IWebView* EmbeddedContents() const { return FPage.Made(); }

    void LoadNotice(const std::string& id);
    void btnAllListClick();
    // Runs at every close: records the notice as set aside today when the box is ticked.
    void FormCloseQuery();

    // Reads the notice before the window is made (see TfCommonDetail::setVisible).
    void setVisible(bool visible) override;

protected:
    void DoShow() override;
    void hideEvent(QHideEvent* Event) override;

private:
    void ShowNotice(const TNoticeView& view);

    // The content page; a notice without one leaves its place empty.
    TNoticePage FPage;
    bool FShown = false;
    bool FListAsked = false;
};

} // namespace kwo
