#include "shell/board/uNoticeDetail.h"

#include "shell/board/uBoardParts.h"
#include "shell/board/uCommonDetail.Model.h"
#include "shell/board/uNoticeList.Model.h"
#include "shell/web/IWebView.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/Lib.Clock.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace kwo {

TfNoticeDetail::TfNoticeDetail(TComponent* AOwner, QWidget* AParent, const TNoticeDetailArgs& args)
    : TfNoticeDetail(AOwner, AParent) {
    Kind = args.Kind;
    NoticeId = args.NoticeId;
    FromMain = args.FromMain;
    PostToMain = args.PostToMain;
}

TfNoticeDetail::TfNoticeDetail(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fNoticeDetail", {1000, 649}), Today([] { return LocalNow().Ymd(); }) {
    TLoadingScope loading(this);
    MakeBoardHeader(this);

    lblTitle = MakeFormLabel(this, QStringLiteral("lblTitle"), QRect(28, 74, 944, 30), 18, true);
    lblName = MakeFormLabel(this, QStringLiteral("lblName"), QRect(28, 106, 600, 22), 13, false);
    lblName->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount = MakeFormLabel(this, QStringLiteral("lblCount"), QRect(672, 106, 300, 22), 13, false);
    lblCount->setStyleSheet(QStringLiteral("color: #5b6270;"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    FContents = MakeWebView(this);
    if (QWidget* web = FContents->Widget()) {
        web->setObjectName(QStringLiteral("EmbeddedContents"));
        web->setGeometry(28, 134, 944, 421);
    }

    Chb_Today = new QCheckBox(QStringLiteral("오늘 하루 열지 않기"), this);
    Chb_Today->setObjectName(QStringLiteral("Chb_Today"));
    Chb_Today->setGeometry(28, 574, 240, 30);
    Chb_Today->setFont(FormFont(13, false));
    btnList2 = MakeFixedPictureButton(this, this, "btnList2", QRect(440, 570, 120, 35), "bt_m_p_120", "목록",
                                      -14, clWhite);
    btnList2->OnClick = [this](TObject*) { btnAllListClick(); };
}

TfNoticeDetail::~TfNoticeDetail() {
    FContents.reset();
    PostNoticeListWhenAsked(FListAsked, PostToMain);
}

void TfNoticeDetail::DoShow() {
    TvkScreen::DoShow();
    FShown = true;
    Chb_Today->show();
    if (Kind == "1") {
        labCaption->setText(QStringLiteral("긴급공지사항"));
        LoadNotice(NoticeId);
    }
}

void TfNoticeDetail::LoadNotice(const std::string& id) {
    TServiceReply reply = CallService(kNoticeDetailService, NoticeDetailRequest(id));
    if (!reply.Success() || !reply.HasObj())
        return;
    const TNoticeView view = ReadNoticeView(reply.Json.GetJSONObject("OBJ"));
    if (!view.HasDetail)
        return;
    lblTitle->setText(QString::fromStdString(view.Title));
    lblName->setText(QString::fromStdString(view.NameLine));
    lblCount->setText(QString::fromStdString(view.CountLine));
    // The pop-up shows only a content page, and only a web address.
    if (view.HasContentUrl && IsWebAddress(view.ContentUrl))
        FContents->Navigate(view.ContentUrl);
}

void TfNoticeDetail::btnAllListClick() {
    Close();
    FListAsked = FromMain == "1";
}

void TfNoticeDetail::FormCloseQuery() {
    if (Chb_Today->isChecked())
        SetNoticeAsideToday(gSession.AppDir + kNotitodayFile, NoticeId, Today());
}

void TfNoticeDetail::hideEvent(QHideEvent* Event) {
    // However the pop-up ends (its buttons, the modal result, the desktop's close), it hides once.
    if (FShown) {
        FShown = false;
        FormCloseQuery();
    }
    TvkForm::hideEvent(Event);
}

} // namespace kwo
