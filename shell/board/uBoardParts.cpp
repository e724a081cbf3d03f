/*
 * Holds the pieces the board forms share: the header, the attachment link with its progress bar
 * and save-to-disk download, the list request posted to the main window, and TNoticePage.
 * TNoticePage reads a notice ahead of showing. ReadAhead fetches the notice before the window
 * shows and makes the web view when there is a content page. Opening hands that read-ahead result
 * over once, or fetches the notice itself. View makes the view lazily, with FRemaking set while
 * making it hides and reshows the window.
 */
#include "shell/board/uBoardParts.h"

#include "shell/core/ShellCore.h"
#include "shell/core/ShellMessages.h"
#include "shell/web/IWebView.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkGraphics.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "library/IFileChooser.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Download.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace kwo {

void MakeBoardHeader(TvkScreen* screen) {
    auto* head = new TvkImage(screen, screen);
    head->SetName("imgHead");
    head->Picture()->SetImageCode("POP_HEAD");
    head->SetBounds(28, 20, 944, 44);
    screen->labCaption =
        MakeColorLabel(screen, QStringLiteral("labCaption"), QRect(48, 20, 500, 44), 20, true, Qt::white);
    screen->btnClose = MakePictureButton(screen, screen, "btnClose", QRect(934, 27, 30, 30), "pop_close");
    // The close button calls the screen's Close.
    screen->btnClose->OnClick = [screen](TObject*) { screen->Close(); };
}

std::optional<TNoticeView> FetchNotice(const std::string& id) {
    TServiceReply reply = CallService(kNoticeDetailService, NoticeDetailRequest(id));
    // Both a success and an "OBJ" object are needed; otherwise nothing is returned.
    if (!reply.Success() || !reply.HasObj())
        return std::nullopt;
    return ReadNoticeView(reply.Json.GetJSONObject("OBJ"));
}

TNoticePage::TNoticePage(QWidget* screen, const QRect& place) : FScreen(screen), FPlace(place) {}

TNoticePage::~TNoticePage() = default;

void TNoticePage::ReadAhead(bool visible, const std::string& id) {
    // Acts only when the screen is about to show while still hidden, and never during View's
    // remaking, whose own hide and show would otherwise trigger another read.
    if (!visible || FScreen->isVisible() || FRemaking)
        return;
    // FRead is set before the fetch, so a fetch that fails or throws leaves FReadAhead empty.
    // Opening then returns nothing instead of fetching a second time.
    FReadAhead.reset();
    FRead = true;
    CatchToMessageBox([&] {
        FReadAhead = FetchNotice(id);
        // Only a notice with a detail and a content page makes the view early.
        if (FReadAhead && FReadAhead->HasDetail && HasContentPage(*FReadAhead))
            View();
    });
}

std::optional<TNoticeView> TNoticePage::Opening(const std::string& id) {
    // Exchanging clears FRead, so each read-ahead serves a single Opening; the next Opening
    // fetches again.
    if (!std::exchange(FRead, false))
        return FetchNotice(id);
    return std::exchange(FReadAhead, std::nullopt);
}

IWebView& TNoticePage::View() {
    if (!FView) {
        // The flag covers the whole creation, since making the view in the shown window hides and
        // reshows it.
        FRemaking = true;
        FView = MakeWebViewInShownWindow(FScreen);
        FRemaking = false;
        // A view without a widget is still kept, but it is never placed.
        if (QWidget* web = FView->Widget()) {
            web->setObjectName(QStringLiteral("EmbeddedContents"));
            web->setGeometry(FPlace);
            web->hide();
        }
    }
    return *FView;
}

void PostNoticeListWhenAsked(bool asked, const TPostToMain& post) noexcept {
    if (!asked || !post)
        return;
    // The function is noexcept, so a throw from post is swallowed here.
    try {
        post(WM_SHOW_NOTICE_LIST);
    } catch (...) {
        // Only a queued message; nothing to undo.
    }
}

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

bool SaveAttachment(const std::string& page, const TAttachment& file, QProgressBar* progress) {
    // The server's name only proposes the file name: its last part, nothing that climbs folders.
    const std::string name = SafeFileName(file.Caption());
    // A caption that leaves no usable name is refused before any dialog opens.
    if (name.empty()) {
        ShowMessageBox(kSaveFailedText);
        return false;
    }
    const std::string target = ChooseFileToSave(
        "파일 저장", "사진 파일 (*.jpg *.jpeg *.gif *.png *.bmp);;모든 파일 (*)", name, gSession.CacheDir);
    if (target.empty())
        return false;
    if (!gSession.WebProtocol) {
        ShowMessageBox(kSaveFailedText);
        return false;
    }
    if (progress) {
        // A 0..0 range makes the bar a busy indicator until a total size is known.
        progress->setRange(0, 0);
        progress->setValue(0);
        progress->show();
    }
    const TDownloadResult result =
        DownloadFile(*gSession.WebProtocol, AttachmentUrl(page, file), target, kAttachmentMaxBytes,
                     [progress](long long done, long long total) {
                         if (!progress)
                             return;
                         // Called from the request's wait, which keeps the window painting.
                         if (total > 0) {
                             progress->setRange(0, 1000);
                             // The progress is scaled to 1000 steps: 512 bytes done of 2048 gives
                             // 250.
                             progress->setValue(int(done * 1000 / total));
                         }
                     });
    if (progress)
        progress->hide();
    // The detailed error goes to the log; the user sees the failure text.
    if (!result.Ok)
        TShellCore::Log(result.Error);
    ShowMessageBox(result.Ok ? kSavedText : DownloadFailureText(result, kSaveFailedText));
    return result.Ok;
}

} // namespace kwo
