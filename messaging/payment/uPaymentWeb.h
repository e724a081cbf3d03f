#pragma once
// The web payment dialog: the payment site's page, posted with the opener's body, in a fixed
// 576 x 629 window. The site ends its flow by sending the browser to "pgreturn://" and a code; the
// dialog reads the code from every address either of its browsers is about to load and closes with
// modal result 1 (paid) or 2 (not paid). The page's own pop-up window opens in a second browser
// over the first; when that pop-up closes itself, or the user closes the dialog, the result is 2.
//
// Openers build the address and body with uPaymentBody and treat every result but 1 as "nothing
// happened":
//     if (ShowPayment(this, PaymentPageUrl(base, TPaymentPage::Music),
//                     PaymentPostData(TPaymentPage::Music, order)) == 1)
//         ShowResultPage();
#include "controls/vkForm.h"
#include "shell/web/IWebView.h"

#include <memory>
#include <string>

namespace kwo {

class TfPayMain : public TvkForm {
public:
    // Centred on the window of `AParent` (the opening form), which owns it.
    explicit TfPayMain(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TfPayMain() override;

    // Set by the opener before the dialog is shown: the page (service base address, page name,
    // ".vt") and the body ("reqdata=" and the JSON, not yet percent-encoded; empty sends a GET).
    std::string PageURL;
    std::string PostData;

    // The browsers; the page's is eWeb, the pop-up's eWeb2 (hidden until the page opens a window).
    QWidget* eWeb() const;
    QWidget* eWeb2() const;

    // The result address check, for every address either browser is about to load.
    void eWebTranslateUrl(const std::string& url);
    // The pop-up's page closed its own window.
    void eWeb2CloseQuery();

protected:
    void DoShow() override;

private:
    std::unique_ptr<IPaymentBrowser> Browser;
};

// The opening sequence every opener follows: the dialog owned by `owner`, without a backdrop, shown
// modally and freed afterwards (also when anything raises). Returns the modal result: 1 paid.
int ShowPayment(QWidget* owner, const std::string& pageUrl, const std::string& postData);

} // namespace kwo
