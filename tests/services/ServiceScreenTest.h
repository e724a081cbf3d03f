#pragma once
// What the partner-service screens' tests share: the stand-in's fixtures read as the stand-in serves
// them, a reply text read as a transferred reply, the usage codes reported, a label's text, and
// browser views that record the addresses they were asked to show.
#include "library/Lib.Service.h"
#include "library/Session.Requests.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"

#include <QLabel>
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

} // namespace kwo::test
