#pragma once
// What the partner screens' widget tests share: the fake service as the service base with the
// partner addresses pointing at it, the shipped skin, scripted prompts, the browser windows and the
// in-screen partner pages recorded instead of shown, and the usage codes the screens reported.
#include "controls/ResourceLib.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "services/ServiceScreens.h"
#include "services/partners/PartnerPages.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kwo::test {

// Browser windows that only record what they were asked to show.
class RecordingBrowser final : public IBrowserWindows {
public:
    struct Opened {
        std::string Url, PostData;
        int Left = 0, Top = 0, Width = 0, Height = 0;
        bool HideBars = false, Post = false;
    };
    std::vector<Opened> Windows;

    bool OpenPostPage(const std::string& url, const std::string& postData, int left, int top, int width,
                      int height, bool hideBars) override {
        Windows.push_back({url, postData, left, top, width, height, hideBars, true});
        return true;
    }
    bool OpenPage(const std::string& url) override { return OpenAppWindow(url, 0, 0, 1024, 768); }
    bool OpenAppWindow(const std::string& url, int left, int top, int width, int height) override {
        Windows.push_back({url, {}, left, top, width, height, false, false});
        return true;
    }
};

// Every in-screen partner page load, in order.
struct RecordedLoad {
    std::string Url;
    bool Post = false;
    std::string PostData;
};

class PartnerScreenTest : public ::testing::Test, public WithFormApp {
protected:
    void SetUp() override {
        RegisterServiceScreens();
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        SetPartnerBrowser(&browser);
        TPartnerPage::SetLoader([this](QWidget*, const std::string& url, const std::string* post) {
            loads.push_back({url, post != nullptr, post ? *post : std::string()});
        });
    }
    void TearDown() override {
        SetPartnerBrowser(nullptr);
        TPartnerPage::SetLoader({});
        gSession.SkinModule.reset();
    }

    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    static void Type(QLineEdit* edit, const QString& text) {
        edit->clear();
        edit->insert(text);
    }

    std::string Conf() const {
        return "[Resources]\n65053=" + fake.BaseUrl() + "\n65052=" + fake.Url("tulkLogin.do") +
               "\n65029=" + fake.Url("pos/tulkIntroduce.do?_type=pos") + "\n65030=" +
               fake.Url("pos/tulkMyInfo.do?_type=pos&pos=tulk&co_name=%s&buss_reg_no=%s&cell_no1=%s&"
                        "cell_no2=%s&cell_no3=%s&co_tel_no1=%s&co_tel_no2=%s&co_tel_no3=%s&email=%s&"
                        "user_id=%s") +
               "\n65031=" + fake.Url("pos/tulkItemList.do?_type=pos") +
               "\n65032=" + fake.Url("pos/tulkCookieCheck.do?_type=pos") +
               "\n65036=" + fake.Url("TULK_savingFunding_1.html") +
               "\n65037=" + fake.Url("TULK_savingFunding_2.html") +
               "\n[Settings]\nSavingPartnerTel=02-000-1111\nServiceTel=1588-0000\n";
    }

    TScreenRegistration registration;
    FakeService fake;
    ScopedSession session{{Conf()}};
    ScriptedDialogs dialogs;
    RecordingBrowser browser;
    std::vector<RecordedLoad> loads;
};

} // namespace kwo::test
