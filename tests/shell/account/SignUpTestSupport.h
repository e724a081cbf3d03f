#pragma once
// What the sign-up tests share: a browser stand-in that shows a local terms page as rich text (so a
// grab shows the page) and records what it was asked to show, and the default skin.
#include "controls/ResourceLib.h"
#include "library/Session.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QFile>
#include <QFrame>
#include <QTextBrowser>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kwo::test {

class FileTextWebView : public IWebView {
public:
    FileTextWebView(QWidget* parent, std::vector<std::string>& log)
        : View(new QTextBrowser(parent)), Log(log) {
        View->setFrameShape(QFrame::Box);
    }
    QWidget* Widget() override { return View; }
    void SetHtml(const std::string& html) override { Log.push_back("html:" + html); }
    void Navigate(const std::string& path) override {
        Log.push_back(path);
        QFile file(QString::fromStdString(path));
        View->setHtml(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
    }

private:
    QTextBrowser* View;
    std::vector<std::string>& Log;
};

// Puts the browser stand-in in place for its life, with the default skin loaded.
class SignUpScreensSetup {
public:
    SignUpScreensSetup() {
        SetWebViewFactory(
            [this](QWidget* parent) { return std::make_unique<FileTextWebView>(parent, Pages); });
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
    }
    ~SignUpScreensSetup() {
        gSession.SkinModule.reset();
        SetWebViewFactory({});
    }
    // Every page a browser was asked to show, in order.
    std::vector<std::string> Pages;
};

// A scripted reply with its status.
inline FakeService::Response Answer(int status, std::string body) {
    FakeService::Response reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

// The shipped terms pages, copied into the session's data folder as the install tree holds them.
inline void CopyShippedTermsPages() {
    for (const char* page : {"TULK_1.html", "TULK_2.html", "PRAVOBIZ_1.html", "PRAVOBIZ_2.html"})
        std::filesystem::copy_file(std::string(KWO_SOURCE_DIR) + "/shell/data/" + page,
                                   gSession.DataDir + page,
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace kwo::test
