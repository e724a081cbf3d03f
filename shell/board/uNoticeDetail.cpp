/*
 * Shows one urgent notice, built from TNoticeDetailArgs that fill Kind, NoticeId, FromMain and
 * PostToMain after the widgets exist. setVisible asks FPage to read ahead before the window
 * appears, and DoShow then fills the labels and web view from what FPage.Opening returns.
 * hideEvent runs FormCloseQuery once per showing, guarded by FShown and FPage.Remaking, so the
 * set-aside box is recorded however the pop-up ends. The list button closes the pop-up and sets
 * FListAsked, which the destructor hands on with PostToMain.
 */
#include "shell/board/uNoticeDetail.h"

#include "shell/board/uBoardParts.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/board/uNoticeList.Model.h"
#include "shell/web/IWebView.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/Lib.Clock.h"
#include "library/Session.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace kwo {

// Delegates first, so every widget exists before the fields are copied; until then Kind is empty
// and nothing would load.
TfNoticeDetail::TfNoticeDetail(TComponent* AOwner, QWidget* AParent, const TNoticeDetailArgs& args)
    : TfNoticeDetail(AOwner, AParent) {
    Kind = args.Kind;
    NoticeId = args.NoticeId;
    FromMain = args.FromMain;
    PostToMain = args.PostToMain;
}

TfNoticeDetail::TfNoticeDetail(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fNoticeDetail", {1000, 649}), Today([] { return LocalNow().Ymd(); }),
      FPage(this, QRect(28, 134, 944, 421)) {
    TLoadingScope loading(this);
    MakeBoardHeader(this);

    lblTitle = MakeFormLabel(this, QStringLiteral("lblTitle"), QRect(28, 74, 944, 30), 18, true);
    lblName = MakeFormLabel(this, QStringLiteral("lblName"), QRect(28, 106, 600, 22), 13, false);
    lblName->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount = MakeFormLabel(this, QStringLiteral("lblCount"), QRect(672, 106, 300, 22), 13, false);
    lblCount->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The content page's view is made only for a notice that has one (FPage).

    Chb_Today = new QCheckBox(QStringLiteral("오늘 하루 열지 않기"), this);
    Chb_Today->setObjectName(QStringLiteral("Chb_Today"));
    Chb_Today->setGeometry(28, 574, 240, 30);
    Chb_Today->setFont(FormFont(13, false));
    btnList2 = MakeFixedPictureButton(this, this, "btnList2", QRect(440, 570, 120, 35), "bt_m_p_120", "목록",
                                      -14, clWhite);
    btnList2->OnClick = [this](TObject*) { btnAllListClick(); };
}

TfNoticeDetail::~TfNoticeDetail() {
    // Passes on the flag that btnAllListClick set together with the target given in the arguments.
    PostNoticeListWhenAsked(FListAsked, PostToMain);
}

void TfNoticeDetail::setVisible(bool visible) {
    // Passes both showing and hiding through to FPage for Kind "1" only, before the base class
    // makes or hides the window.
    if (Kind == "1")
        FPage.ReadAhead(visible, NoticeId);
    TvkScreen::setVisible(visible);
}

void TfNoticeDetail::DoShow() {
    // Shown again with its window made anew for the view: nothing of its showing runs again.
    if (FPage.Remaking())
        return;
    TvkScreen::DoShow();
    // Marks this showing so the next hide records the set-aside box once.
    FShown = true;
    Chb_Today->show();
    if (Kind == "1") {
        labCaption->setText(QStringLiteral("긴급공지사항"));
        // When Opening yields nothing, the labels stay empty.
        if (const std::optional<TNoticeView> notice = FPage.Opening(NoticeId))
            ShowNotice(*notice);
    }
}

void TfNoticeDetail::LoadNotice(const std::string& id) {
    if (const std::optional<TNoticeView> view = FetchNotice(id))
        ShowNotice(*view);
}

void TfNoticeDetail::ShowNotice(const TNoticeView& view) {
    // A view without detail changes no label, so the previous text stays.
    if (!view.HasDetail)
        return;
    lblTitle->setText(QString::fromStdString(view.Title));
    lblName->setText(QString::fromStdString(view.NameLine));
    lblCount->setText(QString::fromStdString(view.CountLine));
    // The pop-up shows only a content page, and only a web address; without one its place stays empty.
    if (!HasContentPage(view))
        return;
    IWebView& page = FPage.View();
    if (QWidget* web = page.Widget())
        web->show();
    page.Navigate(view.ContentUrl);
}

void TfNoticeDetail::btnAllListClick() {
    Close();
    // Only a pop-up opened from the main window asks for the board; any other FromMain value
    // leaves the flag false.
    FListAsked = FromMain == "1";
}

void TfNoticeDetail::FormCloseQuery() {
    // Unticked means nothing is written; a ticked box stores NoticeId with Today() in the ini file
    // under the program's folder.
    if (Chb_Today->isChecked())
        SetNoticeAsideToday(gSession.AppDir + kNotitodayFile, NoticeId, Today());
}

void TfNoticeDetail::hideEvent(QHideEvent* Event) {
    // However the pop-up ends (its buttons, the modal result, the desktop's close), it hides once.
    if (FShown && !FPage.Remaking()) {
        FShown = false;
        FormCloseQuery();
    }
    TvkForm::hideEvent(Event);
}

} // namespace kwo
