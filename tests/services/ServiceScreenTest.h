#pragma once
// What the partner-service screens' tests share: the stand-in's fixtures read as the stand-in serves
// them, a reply text read as a transferred reply, the usage codes reported, a label's text, browser
// views that record the addresses they were asked to show, and the screens of every layer shown as
// a walk meets them.
#include "controls/ResourceLib.h"
#include "library/Lib.Service.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"

#include <QLabel>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kwo::test {

inline std::string StandInFixture(const std::string& name) {
    std::ifstream file(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline TServiceReply TransferredReply(const std::string& text) {
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    TServiceReply reply = ReadServiceReply(text, quiet);
    reply.Transferred = true;
    return reply;
}

// The usage codes the screens reported to `fake`, in order, and the last of them.
inline std::vector<std::string> UsageCodes(const FakeService& fake) {
    std::vector<std::string> codes;
    for (const auto& r : fake.Requests(kUsageLogService))
        codes.push_back(r.Json()["TR_CODE"].get<std::string>());
    return codes;
}
inline std::string LastUsageCode(const FakeService& fake) {
    return fake.Last(kUsageLogService).Json()["TR_CODE"].get<std::string>();
}

inline std::string TextOf(const QLabel* label) {
    return label->text().toStdString();
}

// While it lives, every browser view records what it is asked to show and shows nothing.
struct TRecordingViews {
    std::vector<std::string> Addresses;
    TRecordingViews() {
        SetWebViewFactory([this](QWidget* parent) -> std::unique_ptr<IWebView> {
            struct View : IWebView {
                View(TRecordingViews& owner, QWidget* parent) : Owner(owner), Label(new QLabel(parent)) {}
                QWidget* Widget() override { return Label; }
                void SetHtml(const std::string&) override {}
                void Navigate(const std::string& url) override { Owner.Addresses.push_back(url); }
                TRecordingViews& Owner;
                QLabel* Label;
            };
            return std::make_unique<View>(*this, parent);
        });
    }
    ~TRecordingViews() { SetWebViewFactory({}); }
    TRecordingViews(const TRecordingViews&) = delete;
    TRecordingViews& operator=(const TRecordingViews&) = delete;
};

// The screens of every layer against a fake service, as a walk meets them: registered, their pages
// recorded rather than shown, prompts taken as they come; with the shipped skin when the build has
// drawn it, and the shop's product lists, each kind its own, as the stand-in answers them.
class TScreensOverFake : public WithFormApp {
protected:
    TScreensOverFake() {
        RegisterMessagingScreens();
        RegisterServiceScreens();
    }
    ~TScreensOverFake() { gSession.SkinModule.reset(); }

    void UseShippedSkin() {
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
    }
    void AnswerProductLists() {
        fake.ReplyWith(kProductListService, [](const FakeService::Request& r) {
            FakeService::Response reply;
            const std::string code = r.Json()["TR_CODE"];
            reply.body =
                StandInFixture(code.empty() ? "TULK_COMM_008.json" : "TULK_COMM_008_" + code + ".json");
            return reply;
        });
    }

    TScreenRegistration registration;
    FakeService fake;
    ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    TRecordingViews views;
    // The screens may say what they make of the services nobody answers here.
    ScriptedDialogs dialogs{ScriptedDialogs::TMode::Lenient};
};

} // namespace kwo::test
