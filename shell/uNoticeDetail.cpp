/*
 * A frameless notice pop-up with a header picture and caption, title, name and count lines, an
 * embedded web view for the notice's content page, a check box to set the notice aside for today,
 * and a list button. The caller sets Kind, NoticeId and FromMain before showing; DoShow loads the
 * notice only for Kind "1". The first hide after a show runs FormCloseQuery once, which records
 * the notice for today when the box is checked. The list button closes the form and, for FromMain
 * "1", passes WM_SHOW_NOTICE_LIST to PostToMain.
 */
#include "shell/uNoticeDetail.h"

#include "shell/FormParts.h"
#include "shell/IWebView.h"
#include "shell/ShellMessages.h"
#include "shell/uCommonDetail.Model.h"
#include "shell/uNewsModel.h"
#include "shell/uNoticeList.Model.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkVCLUtils.h"
#include "library/Lib.Service.h"
#include "library/Session.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>

namespace kwo {

TfNoticeDetail::TfNoticeDetail(TComponent* AOwner, QWidget* AParent)
    : TvkForm(AOwner, AParent), Today(TodayYmd) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fNoticeDetail"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1000, 649);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfNoticeDetail { border: 1px solid #c9ced6; }"));

    auto* head = new TvkImage(this, this);
    head->SetName("imgHead");
    head->Picture()->SetImageCode("POP_HEAD");
    head->SetBounds(28, 20, 944, 44);
    labCaption = MakeFormLabel(this, QStringLiteral("labCaption"), QRect(48, 20, 500, 44), 20, true);
    labCaption->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    btnClose = MakePictureButton(this, this, "btnClose", QRect(934, 27, 30, 30), "pop_close");
    btnClose->OnClick = [this](TObject*) { Close(); };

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
    btnList2 = MakePictureButton(this, this, "btnList2", QRect(440, 570, 120, 35), "bt_m_p_120", "목록", -14,
                                 clWhite);
    // Auto size is turned off and the bounds are set again after MakePictureButton, so the button
    // keeps its 120 by 35 size.
    btnList2->SetAutoSize(false);
    btnList2->SetBounds(440, 570, 120, 35);
    btnList2->OnClick = [this](TObject*) { btnAllListClick(); };

    if (AParent) {
        QWidget* top = AParent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        CenterOnScreen();
    }
}

TfNoticeDetail::~TfNoticeDetail() {
    // Releases the web view first, while the form and its child widgets still exist.
    FContents.reset();
}

void TfNoticeDetail::DoShow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, nullptr, skin, nullptr);
    FillBackground(this, Qt::white);
    TvkForm::DoShow();
    // Set after the base show, so the next hide is counted as the end of this showing.
    FShown = true;
    Chb_Today->show();
    if (Kind == "1") {
        labCaption->setText(QStringLiteral("긴급공지사항"));
        LoadNotice(NoticeId);
    }
}

void TfNoticeDetail::LoadNotice(const std::string& id) {
    if (!gSession.WebProtocol)
        return;
    TServiceReply reply = ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                                      kNoticeDetailService, NoticeDetailRequest(id));
    // A failed call, a reply without OBJ or a view without detail leaves the labels as they were.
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
    // Close runs first. With PostToMain unset, or FromMain other than "1", nothing is posted.
    if (FromMain == "1" && PostToMain)
        PostToMain(WM_SHOW_NOTICE_LIST);
}

void TfNoticeDetail::FormCloseQuery() {
    // When the box is unchecked, nothing is written.
    if (Chb_Today->isChecked())
        SetNoticeAsideToday(gSession.AppDir + kNotitodayFile, NoticeId, Today());
}

void TfNoticeDetail::hideEvent(QHideEvent* Event) {
    // However the pop-up ends (its buttons, the modal result, the desktop's close), it hides once.
    if (FShown) {
        // Cleared before FormCloseQuery, so a second hide without a new show writes nothing.
        FShown = false;
        FormCloseQuery();
    }
    TvkForm::hideEvent(Event);
}

} // namespace kwo
