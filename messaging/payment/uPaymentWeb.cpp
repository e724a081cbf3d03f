#include "messaging/payment/uPaymentWeb.h"

#include "messaging/payment/uPaymentBody.h"

#include "controls/vkGraphics.h"
#include "dialogs/DialogFrame.h"
#include "library/Lib.WebProtocol.h"

namespace kwo {

TfPayMain::TfPayMain(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    setObjectName(QStringLiteral("fPayMain"));
    // A plain framed window with only its system menu and close button, and no title.
    AskForCloseButtonOnly(this);
    setWindowTitle(QString());
    setFixedSize(576, 629);

    TPaymentBrowserEvents events;
    events.AboutToLoad = [this](const std::string& url) { eWebTranslateUrl(url); };
    events.PopupClosed = [this] { eWeb2CloseQuery(); };
    Browser = MakePaymentBrowser(this, std::move(events));
    if (QWidget* page = Browser->Widget())
        page->setGeometry(0, 0, 575, 590);
    if (QWidget* popup = Browser->PopupWidget()) {
        popup->setGeometry(0, 0, 576, 590);
        popup->hide();
    }

    CenterOn(AParent);
}

// The browsers hold widgets of the form: they go while it is whole.
TfPayMain::~TfPayMain() {
    Browser.reset();
}

QWidget* TfPayMain::eWeb() const {
    return Browser->Widget();
}

QWidget* TfPayMain::eWeb2() const {
    return Browser->PopupWidget();
}

void TfPayMain::DoShow() {
    // The 39 rows under the browsers stay white.
    FillBackground(this, Qt::white);
    TvkForm::DoShow();
    // The site reads the body form-encoded; "=" stays, so the wire text begins "reqdata=".
    Browser->Open(PageURL, TWebProtocol::URLEncode(PostData), kPaymentHeaderLines);
    if (QWidget* popup = Browser->PopupWidget())
        popup->hide();
}

void TfPayMain::eWebTranslateUrl(const std::string& url) {
    if (ModalResult() != 0)
        return; // the first result address decides; the dialog is closing
    switch (PaymentResultOfAddress(url)) {
    case TPaymentResult::Paid:
        SetModalResult(1);
        break;
    case TPaymentResult::NotPaid:
        SetModalResult(2);
        break;
    case TPaymentResult::None:
        break;
    }
}

void TfPayMain::eWeb2CloseQuery() {
    if (ModalResult() == 0)
        SetModalResult(2);
}

int ShowPayment(QWidget* owner, const std::string& pageUrl, const std::string& postData) {
    auto pay = std::make_unique<TfPayMain>(nullptr, owner);
    pay->PageURL = pageUrl;
    pay->PostData = postData;
    return pay->ShowModal();
}

} // namespace kwo
