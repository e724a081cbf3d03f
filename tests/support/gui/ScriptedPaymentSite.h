#pragma once
// The payment site for tests of the screens that open TfPayMain: while it lives, the payment
// dialog's browsers load nothing; each page the dialog opens is recorded, and the site answers it
// on the next event-loop pass with the result address the test chose, as the real site's page ends
// its flow. As the engine's view does on a desktop, opening the page makes the dialog's native window
// anew while the dialog shows. So an opener's ShowPayment returns at once with that address's result:
//
//     test::ScriptedPaymentSite site;          // answers "pgreturn://1001": paid
//     site.Answer = "pgreturn://1002";         // or not paid; "" leaves the dialog open
//     ... click the screen's pay button ...
//     EXPECT_EQ(site.Pages.at(0).Url, fake.Url("TULK_KTMU_001.vt"));
//     EXPECT_EQ(site.Pages.at(0).PostData, TWebProtocol::URLEncode(expectedBody));
#include "shell/web/IWebView.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace kwo::test {

class ScriptedPaymentSite {
public:
    struct Page {
        std::string Url;
        std::string PostData; // as it would go on the wire (percent-encoded)
        std::string HeaderLines;
    };

    std::string Answer = "pgreturn://1001";
    std::vector<Page> Pages;

    ScriptedPaymentSite() {
        SetPaymentBrowserFactory([this](QWidget* parent, TPaymentBrowserEvents events) {
            return std::make_unique<Browser>(*this, parent, std::move(events));
        });
    }
    ~ScriptedPaymentSite() { SetPaymentBrowserFactory({}); }
    ScriptedPaymentSite(const ScriptedPaymentSite&) = delete;
    ScriptedPaymentSite& operator=(const ScriptedPaymentSite&) = delete;

private:
    class Browser : public IPaymentBrowser {
    public:
        Browser(ScriptedPaymentSite& site, QWidget* parent, TPaymentBrowserEvents events)
            : Site(site), View(new QLabel(parent)), Popup(new QLabel(parent)), Events(std::move(events)) {
            View->setObjectName(QStringLiteral("eWeb"));
            Popup->setObjectName(QStringLiteral("eWeb2"));
            JoinAsEngineView(View);
        }
        QWidget* Widget() override { return View; }
        QWidget* PopupWidget() override { return Popup; }
        void Open(const std::string& url, const std::string& postData,
                  const std::string& headerLines) override {
            Site.Pages.push_back({url, postData, headerLines});
            View->setText(QString::fromStdString(url));
            if (Site.Answer.empty())
                return;
            QTimer::singleShot(0, View,
                               [events = Events, answer = Site.Answer] { events.AboutToLoad(answer); });
        }

    private:
        ScriptedPaymentSite& Site;
        QPointer<QLabel> View;
        QPointer<QLabel> Popup;
        TPaymentBrowserEvents Events;
    };
};

} // namespace kwo::test
