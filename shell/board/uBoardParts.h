#pragma once
// What the notice board's item forms share: the dark header with its caption and close button,
// the attachment link with the download to the place the user picks and its progress bar, and the
// board a list button asks the main window for.
#include "shell/board/uCommonDetail.Model.h"
#include "shell/core/ScreenIds.h"

#include <QRect>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kwo {

class TvkScreen;

// The "POP_HEAD" bar across the top with the caption label ("labCaption") on it and the
// "pop_close" button ("btnClose") at its right end, which closes the screen.
void MakeBoardHeader(TvkScreen* screen);

// Asks for the notice `id` and reads its reply whole. Nothing when the reply carries no notice (the
// call has said why); a reply missing a key the detail needs raises before anything is shown.
std::optional<TNoticeView> FetchNotice(const std::string& id);

// The notice a screen opens on, read as the screen is about to show, before its window is made (the
// screens read it from setVisible): a notice with a content page has its view made then, so the
// window is made for the engine from the start, and a notice of text alone never loads it.
class TNoticeReadAhead {
public:
    // Reads the notice `id` and runs `makeView` when it has a content page. A failure is told as it
    // comes and leaves nothing to show.
    void Read(const std::string& id, const std::function<void()>& makeView);
    // Hands over what the last Read got, once (nothing when it got no notice); false when nothing was
    // read ahead, and the screen reads the notice itself.
    bool Take(std::optional<TNoticeView>& view);

private:
    std::optional<TNoticeView> FView;
    bool FRead = false;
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
