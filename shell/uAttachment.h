#pragma once
// Attachments of the notice board's forms: the link that carries the file name and the download to
// the place the user picks, with its progress bar.
#include "shell/uCommonDetail.Model.h"

#include <QRect>
#include <string>

class QProgressBar;
class QPushButton;
class QWidget;

namespace kwo {

// The attachment link ("btnAttech"): the file name, underlined, on the form's background.
QPushButton* MakeAttachmentLink(QWidget* parent, const QRect& place);
// The download's progress bar ("prgDownload"), hidden until a download runs.
QProgressBar* MakeDownloadBar(QWidget* parent, const QRect& place);

// Asks where to save `file` (starting in the cache folder with "name.ext") and fetches it from
// `page` under the service base address into that place, showing the progress on `progress`. A
// cancelled choice ends quietly; the result is told with "파일저장이 완료 되었습니다." or
// "파일저장에 실패 하였습니다.". A failed or cut-short download leaves no file behind.
bool SaveAttachment(QWidget* parent, const std::string& page, const TAttachment& file,
                    QProgressBar* progress);

} // namespace kwo
