/*
 * Builds the attachment link and the hidden progress bar that the detail forms place, and
 * downloads a chosen attachment. SaveAttachment first asks for a target and fetches into a sibling
 * ".part" file while driving the bar. It then renames that file into place, so the chosen name
 * only appears once the download has finished.
 */
#include "shell/uAttachment.h"

#include "shell/FormParts.h"

#include "controls/vkGraphics.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <filesystem>

namespace kwo {

QPushButton* MakeAttachmentLink(QWidget* parent, const QRect& place) {
    auto* link = new QPushButton(parent);
    link->setObjectName(QStringLiteral("btnAttech"));
    link->setGeometry(place);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(FormFont(13, false));
    link->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #1d4f9c; border: none; "
                                       "text-decoration: underline; background: transparent; }"));
    return link;
}

QProgressBar* MakeDownloadBar(QWidget* parent, const QRect& place) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("prgDownload"));
    bar->setGeometry(place);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

bool SaveAttachment(QWidget* parent, const std::string& page, const TAttachment& file,
                    QProgressBar* progress) {
    // Without a web session nothing is asked or shown, and the result is false.
    if (!gSession.WebProtocol)
        return false;
    const QString start = QString::fromStdString(gSession.CacheDir + file.Caption());
    const std::string target = QFileDialog::getSaveFileName(parent, {}, start).toStdString();
    if (target.empty())
        return false;
    // The fetch writes to "<target>.part", so "C:/d/a.pdf" becomes "C:/d/a.pdf.part". A failed
    // request or a failed rename removes that file.
    const std::string part = target + ".part";
    TWebProtocol& web = *gSession.WebProtocol;
    if (progress) {
        // A range of 0..0 shows a busy bar until the first callback with a known length sets a
        // real range.
        progress->setRange(0, 0);
        progress->show();
    }
    web.OnProgress = [progress](int, int sofar, int length) {
        if (!progress)
            return;
        if (length > 0)
            progress->setRange(0, length), progress->setValue(sofar);
        // Events are processed without user input, so the bar repaints while the request runs but
        // no clicks reach the form.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    bool ok = web.Request(AttachmentUrl(ResourceString(IDS_URL_SERVICE_BASE) + page, file), "GET", {}, part);
    // The callback is cleared so that a later request does not drive this bar.
    web.OnProgress = nullptr;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(part, target, ec), ok = !ec;
    if (!ok)
        std::filesystem::remove(part, ec);
    if (progress)
        progress->hide();
    ShowMessageBox(ok ? kSavedText : kSaveFailedText);
    return ok;
}

} // namespace kwo
