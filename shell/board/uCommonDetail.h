#pragma once
// One item of the notice board: a notice (its text or content page) or one of the user's advice
// posts, with its attachment, the items before and after it, and for the writer of a post the
// modify, delete and answer buttons.
#include "shell/board/uBoardParts.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/core/ScreenIds.h"

#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"

#include <memory>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kwo {

class IWebView;

class TfCommonDetail : public TvkScreen {
public:
    explicit TfCommonDetail(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    TfCommonDetail(TComponent* AOwner, QWidget* AParent, const TCommonDetailArgs& args);
    ~TfCommonDetail() override;

    // "1" a notice; anything else an advice post.
    std::string Kind;
    // The notice's ID_NO or the post's SEQ_NO; each loaded post sets it to its own.
    std::string ItemId;
    // "1" when the main window opened it: the list buttons then ask the main window for the board.
    std::string FromMain;
    std::string FileUrl, FileName, FileExt;
    std::string AnswerFilePath, AnswerFileUrl, AnswerFileName, AnswerFileExt;
    std::string AnswerName, AnswerContents;
    // Where the list buttons' WM_SHOW_NOTICE_LIST goes (when FromMain is "1"): handed over as the
    // form is freed, so the board opens after it. Unset: nothing is sent.
    TPostToMain PostToMain;

    QLabel* lblTitle = nullptr;
    QLabel* lblName = nullptr;
    QLabel* lblCount = nullptr;
    QPlainTextEdit* memContents = nullptr;
    TvkImage* imgAttech = nullptr;
    QPushButton* btnAttech = nullptr;
    QProgressBar* prgDownload = nullptr;
    QFrame* pnlPrev = nullptr;
    QLabel* lblPrevTitle = nullptr;
    TvkImgButton* btnPrev = nullptr;
    QFrame* pnlNext = nullptr;
    QLabel* lblNextTitle = nullptr;
    TvkImgButton* btnNext = nullptr;
    TvkImgButton* btnAllList = nullptr;
    TvkImgButton* btnAnser2 = nullptr;
    QFrame* pnlMod = nullptr;
    TvkImgButton* btnList2 = nullptr;
    TvkImgButton* btnMod = nullptr;
    TvkImgButton* btnDelete = nullptr;
    TvkImgButton* btnAnser = nullptr;
    // The embedded browser, made for the first notice with a content page; nullptr before (and for an
    // advice post, which never shows one).
    IWebView* EmbeddedContents() const { return FPage.Made(); }
    // Whether the content page (rather than the memo) is what shows.
    bool ShowsContentPage() const { return FContentShown; }

    void LoadNotice(const std::string& id);
    void LoadAdvice(const std::string& seqNo);

    void btnPrevClick(TvkImgButton* Sender);
    void btnAllListClick();
    void btnDeleteClick();
    void btnModClick();
    void btnAttechClick();
    void btnAnserClick();

    // A notice is read as the screen is about to show, before its window is made: a notice with a
    // content page has its view made then, so the window is made for the engine from the start; a
    // notice of text alone and an advice post never load the engine.
    void setVisible(bool visible) override;

protected:
    void DoShow() override;

private:
    void ShowNotice(const TNoticeView& view);
    void ShowContentPage(const std::string& url);
    void ShowMemo(const std::string& text);
    void ShowAttachment(const TAttachment& file);
    void ShowNeighbours(const TNeighbour& prev, const TNeighbour& next);
    void PlaceModButtons(int first);

    // The content page, in the text's place.
    TNoticePage FPage;
    bool FContentShown = false;
    bool FListAsked = false;
};

} // namespace kwo
