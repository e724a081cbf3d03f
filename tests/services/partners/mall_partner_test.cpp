// The food-mall screen against the fake service: the log-on text fetched with the merchant's id and
// posted to the mall page inside the screen, the two browser windows, and the failures that post
// nothing.
#include "services/partners/uTaskSv4_PM.h"

#include "shell/web/PartnerMall.h"
#include "tests/services/partners/PartnerScreenTest.h"
#include "tests/support/ReplyBuilders.h"

#include <QGuiApplication>
#include <QScreen>

namespace kwo {
namespace {

using test::ClickOn;

TEST(MallPartnerModelTest, PostKeepsTheMallDataAndItsAmpersands) {
    // The quote inside the merchant id comes out escaped in the JSON request, so the id cannot end
    // the string early.
    EXPECT_EQ(PosMallRequest("shop\"01"), R"({"USER_ID":"shop\"01"})");
    // Only '+', '/', '%' and the space are percent-encoded; '=' and '&' pass as they stand, so
    // "a+b/c=&d% e" becomes "a%2Bb%2Fc=&d%25%20e".
    EXPECT_EQ(MallPostText("a+b/c=&d% e"), "reqdata=a%2Bb%2Fc=&d%25%20e");
    // Empty mall data still gives the "reqdata=" key, with an empty value.
    EXPECT_EQ(MallPostText(""), "reqdata=");
}

class MallPartnerTest : public test::PartnerScreenTest {
protected:
    std::unique_ptr<TfTaskSv4_PM> Show() {
        auto screen = std::make_unique<TfTaskSv4_PM>(nullptr, nullptr);
        screen->PosData = R"({"USER_ID":"shop01","ID_DESC":"행복마트"})";
        screen->show();
        return screen;
    }
};

TEST_F(MallPartnerTest, LogOnTextIsPostedInsideTheScreenAndInBrowserWindows) {
    // The log-on text holds '+', '/', '=' and '&', so the encoding of the post can be checked.
    fake.Reply(kPosMallService, test::SuccessReply(test::Json::parse(R"({"enc_reqdata":"Xy+/9=&k"})")));
    auto screen = Show();
    ASSERT_EQ(fake.Count(kPosMallService), 1u);
    EXPECT_EQ(fake.Last(kPosMallService).ReqData(), R"({"USER_ID":"shop01"})");
    EXPECT_EQ(screen->MallData, "Xy+/9=&k");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].Url, fake.Url("tulkLogin.do"));
    EXPECT_TRUE(loads[0].Post);
    // Traced: "Xy+/9=&k" has '+' become %2B and '/' become %2F, while '=' and '&' stay.
    EXPECT_EQ(loads[0].PostData, "reqdata=Xy%2B%2F9=&k");
    Grab(*screen, "task_sv4_pm");

    ClickOn(screen->Btn_Ex1);
    ClickOn(screen->Btn_Ex1_1);
    ASSERT_EQ(browser.Windows.size(), 2u);
    for (const auto& w : browser.Windows) {
        EXPECT_EQ(w.Url, fake.Url("tulkLogin.do"));
        EXPECT_TRUE(w.Post);
        EXPECT_EQ(w.PostData, "reqdata=Xy%2B%2F9=&k");
        EXPECT_EQ(QPoint(w.Left, w.Top), QPoint(0, 0));
    }
    // The first window has a fixed 1024x768 size and no bars; the second takes the screen's full
    // size and keeps its bars.
    EXPECT_EQ(QSize(browser.Windows[0].Width, browser.Windows[0].Height), QSize(1024, 768));
    EXPECT_TRUE(browser.Windows[0].HideBars);
    EXPECT_EQ(QSize(browser.Windows[1].Width, browser.Windows[1].Height),
              screen->screen()->geometry().size());
    EXPECT_FALSE(browser.Windows[1].HideBars);
    // The mall screen reports no usage.
    EXPECT_EQ(fake.Count(kUsageLogService), 0u);
}

TEST_F(MallPartnerTest, RepliesWithoutLogOnTextPostNothingInside) {
    const struct {
        const char* name;
        std::string reply;
        std::vector<std::string> messages;
        // When this is set, the dialogs run Lenient, so whatever message the reader shows is
        // accepted.
        bool anyMessage = false; // the reader's own parse error
    } cases[] = {
        {"no enc_reqdata",
         test::SuccessReply(test::Json::parse(R"({"other":"x"})")),
         {"TULK_POSMALL_001 사용자정보 수신오류.!"}},
        {"refused",
         R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"가입되지 않은 가맹점입니다.","OBJ":null})",
         {"가입되지 않은 가맹점입니다."}},
        {"E000 is quiet", R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"없음","OBJ":null})", {}},
        {"not JSON", "<html>", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs script(c.anyMessage ? test::ScriptedDialogs::TMode::Lenient
                                                  : test::ScriptedDialogs::TMode::Strict);
        for (const auto& m : c.messages)
            script.ExpectMessage(m);
        fake.Reply(kPosMallService, c.reply);
        // The records are cleared between cases, so each case counts only its own loads and
        // windows.
        loads.clear();
        browser.Windows.clear();
        auto screen = Show();
        // In none of these cases is anything loaded inside the screen.
        EXPECT_TRUE(loads.empty());
        EXPECT_TRUE(script.Done());
        // Pressed before any mall data arrived, the window gets an empty value.
        ClickOn(screen->Btn_Ex1);
        // The window still opens once, with the key posted and an empty value.
        ASSERT_EQ(browser.Windows.size(), 1u);
        EXPECT_EQ(browser.Windows[0].PostData, "reqdata=");
    }
}

TEST_F(MallPartnerTest, FailedTransferSaysSo) {
    // An HTTP 500 from the fake is a failed transfer, not a refused reply, and it gets its own
    // message.
    fake.ReplyStatus(kPosMallService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    auto screen = Show();
    EXPECT_TRUE(loads.empty());
}

} // namespace
} // namespace kwo
