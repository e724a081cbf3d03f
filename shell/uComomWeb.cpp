/*
 * A frameless 976×684 dialog that shows either a web page or one news article. The caller sets
 * Mode, Title, Url or NewsId before the first show. showEvent then calls LoadContent once, which
 * creates the web view on demand. LoadContent either navigates to Url or fetches the article by id
 * and fills the caption, sub-title, body, date and name from the reply.
 */
#include "shell/uComomWeb.h"

#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <QShowEvent>

namespace kwo {

TfComomWeb::TfComomWeb(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("fComomWeb"));
    setFixedSize(976, 684);
    FillBackground(this, Qt::white);

    labCaption = new QLabel(this);
    labCaption->setObjectName(QStringLiteral("labCaption"));
    labCaption->setGeometry(16, 14, 880, 34);
    QFont big = labCaption->font();
    big.setPointSize(16);
    big.setBold(true);
    labCaption->setFont(big);
    labSubTitle = new QLabel(this);
    labSubTitle->setObjectName(QStringLiteral("labSubTitle"));
    labSubTitle->setGeometry(16, 50, 880, 24);
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(16, 640, 400, 24);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->setGeometry(460, 640, 500, 24);
    lblName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnClose = new TvkImgButton(nullptr, this);
    btnClose->SetName("btnClose");
    btnClose->SetBounds(932, 12, 30, 30);
    btnClose->ButtonImg()->SetImgEnabledCode("header_close");
    btnClose->SetTransparent(true);
    // The close button ends the dialog with result 2, not the 1 that callers treat as OK.
    btnClose->OnClick = [this](TObject*) { done(2); };
    if (parent) {
        QWidget* top = parent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

TfComomWeb::~TfComomWeb() = default;

// The view is created only once. Its widget, when there is one, fills the area between the
// sub-title and the bottom labels.
void TfComomWeb::EnsureWeb() {
    if (Web)
        return;
    Web = MakeWebView(this);
    if (QWidget* w = Web->Widget()) {
        w->setObjectName(QStringLiteral("eWeb"));
        w->setGeometry(16, 80, 945, 547);
        w->show();
    }
}

void TfComomWeb::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The close button's skin is refreshed on every show, but the content is loaded only on the
    // first.
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    btnClose->RefreshSkin(nullptr, skin, skin, nullptr);
    if (!Loaded)
        LoadContent();
}

void TfComomWeb::LoadContent() {
    // Loaded is set before loading, so a failed news call is not repeated when the dialog is shown
    // again.
    Loaded = true;
    EnsureWeb();
    // Any Mode other than "1" is a plain page: Title becomes the caption and Url is opened.
    if (Mode != "1") {
        labCaption->setText(QString::fromStdString(Title));
        Web->Navigate(Url);
        return;
    }
    TServiceReply reply = ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                                      "TULK_NEWS_002.jt", FormatRequest(R"({"ID_NO":"%s"})", {NewsId}));
    // A failed call, or a reply without an object "OBJ", returns here and leaves the labels and
    // the view empty.
    if (!reply.Success() || !reply.HasObj())
        return;
    const JsonValue& obj = reply.Json.Get("OBJ");
    if (!obj.is_object())
        return;
    TJSONObject item = TJSONObject::FromJson(obj);
    auto text = [&](const char* key) { return QString::fromStdString(item.GetString(key)); };
    // Each field is set only when its key is present, so a missing key leaves that label's text
    // unchanged.
    if (item.Has("ID_TITLE"))
        labCaption->setText(text("ID_TITLE"));
    if (item.Has("SUB_TITLE"))
        labSubTitle->setText(text("SUB_TITLE"));
    if (item.Has("ID_TEXT"))
        Web->SetHtml(item.GetString("ID_TEXT"));
    if (item.Has("ID_DATE"))
        lblDate->setText(QString::fromStdString(FormatDateDots(item.GetString("ID_DATE"))));
    // The name line is ID_NAME with SPON_URL in parentheses, so "Desk" and "site" give
    // "Desk(site)".
    if (item.Has("ID_NAME"))
        lblName->setText(QStringLiteral("%1(%2)").arg(text("ID_NAME"),
                                                      QString::fromStdString(item.OptString("SPON_URL"))));
}

} // namespace kwo
