#pragma once
// What the notice board's item forms share: the dark header with its caption and close button,
// the attachment link with the download to the place the user picks and its progress bar, and the
// board a list button asks the main window for.
#include "shell/board/uCommonDetail.Model.h"
#include "shell/core/ScreenIds.h"

#include <QRect>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kwo {

class IWebView;
class TvkScreen;

// The "POP_HEAD" bar across the top with the caption label ("labCaption") on it and the
// "pop_close" button ("btnClose") at its right end, which closes the screen.
void MakeBoardHeader(TvkScreen* screen);

// Asks for the notice `id` and reads its reply whole. Nothing when the reply carries no notice (the
// call has said why); a reply missing a key the detail needs raises before anything is shown.
std::optional<TNoticeView> FetchNotice(const std::string& id);

// The content page of a screen that shows a notice (the board's detail, the urgent pop-up). The
// notice the screen opens on is read as it is about to show, before its window is made (from its
// setVisible), and a notice with a content page has the page's view made then: the window is made
// for the engine from the start, and a notice of text alone never loads the engine. A page that
// comes once the screen shows (a notice reached from one of text alone) gets its view in the shown
// window (MakeWebViewInShownWindow), which is hidden and shown again meanwhile.
class TNoticePage {
public:
    // The view stands on `screen` at `place`.
    TNoticePage(QWidget* screen, const QRect& place);
    ~TNoticePage();
    TNoticePage(const TNoticePage&) = delete;
    TNoticePage& operator=(const TNoticePage&) = delete;

    // From the screen's setVisible(`visible`): as its window is about to show, reads the notice `id`
    // and makes the view when it has a content page. A failure is told as it comes and leaves
    // nothing to show.
    void ReadAhead(bool visible, const std::string& id);
    // The notice the screen opens on: the one read ahead, else the notice `id` read now; nothing when
    // the reply carried none.
    std::optional<TNoticeView> Opening(const std::string& id);
    // While the screen's window is hidden and shown again for the view: the screen's show and hide
    // handlers pass over it.
    bool Remaking() const { return FRemaking; }
    // The view, made hidden on the first call.
    IWebView& View();
    // The view when it has been made; nullptr before.
    IWebView* Made() const { return FView.get(); }

private:
    QWidget* FScreen;
    QRect FPlace;
    std::unique_ptr<IWebView> FView;
    std::optional<TNoticeView> FReadAhead;
    bool FRead = false;
    bool FRemaking = false;
};

// Hands WM_SHOW_NOTICE_LIST to `post` when `asked` (a list button of a form opened from the main
// window); forms call it as they are freed.
void PostNoticeListWhenAsked(bool asked, const TPostToMain& post) noexcept;

// The attachment link ("btnAttech"): the file name, underlined, on the form's background.
QPushButton* MakeAttachmentLink(QWidget* parent, const QRect& place);
// The download's progress bar ("prgDownload"), hidden until a download runs.
QProgressBar* MakeDownloadBar(QWidget* parent, const QRect& place);

// Asks where to save `file` (starting in the cache folder with "name.ext") and fetches it from the
// download page `page` (a configured address) into that place, showing the progress on `progress`. A
// cancelled choice ends quietly; the result is told with "파일저장이 완료 되었습니다." or
// "파일저장에 실패 하였습니다.". A failed or cut-short download leaves no file behind.
bool SaveAttachment(const std::string& page, const TAttachment& file, QProgressBar* progress);

} // namespace kwo
