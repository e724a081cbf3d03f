// A screen waiting on its server, with the program's request waiter in place: a real server on
// loopback that holds its answer, a POS program calling the automation object over a private session
// bus, a plug-in posting to the window's handle, and the screen's own widgets offscreen.
#include "library/Session.h"
#include "platform/WindowMessages.h"
#include "shell/account/uIDSearch.h"
#include "shell/core/RequestWait.h"
#include "shell/core/ShellCore.h"
#include "shell/core/ShellMessages.h"
#include "tests/support/FakeService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace kwo {
namespace {

using namespace std::chrono_literals;
using test::ClickOn;
using test::FakeService;

constexpr char kFindId[] = "TULK_MEMB_006.jt";

// A server that holds its answer until the test lets it go, or until `hold` has passed (so a
// window that cannot serve the test's timers still gets its answer and the test its failures).
class HeldAnswer {
public:
    explicit HeldAnswer(std::chrono::milliseconds hold) : Hold(hold) {}
    FakeService::Response Answer(std::string body) {
        std::unique_lock lock(M);
        Cv.wait_for(lock, Hold, [this] { return Released; });
        Released = true;
        FakeService::Response answer;
        answer.body = std::move(body);
        return answer;
    }
    void Release() {
        std::lock_guard lock(M);
        Released = true;
        Cv.notify_all();
    }
    bool IsReleased() {
        std::lock_guard lock(M);
        return Released;
    }

private:
    std::chrono::milliseconds Hold;
    std::mutex M;
    std::condition_variable Cv;
    bool Released = false;
};

struct RecordingHost final : IShellHost {
    std::function<void()> OnShowHome;
    void ShowHome() override {
        if (OnShowHome)
            OnShowHome();
    }
    void ShowLoginPage() override {}
    void OpenScreen(const std::string&, const TScreenFactory&) override {}
    void OpenMyInfo(bool) override {}
    void OpenPaymentMenu() override {}
    void OfferPartnerJoin() override {}
    int ChooseSubMenu(const std::string&) override { return 0; }
    void HideWeatherDetail() override {}
    void ReloadWeather() override {}
    void Relogin() override {}
    void ShowNoticeList() override {}
    void RestoreApp() override {}
    void RaisePluginWindow(const std::string&) override {}
};

class RequestWaitTest : public test::WithFormApp, public ::testing::Test {
protected:
    test::PrivateBus Bus;
    FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    RecordingHost Host;
};

TEST_F(RequestWaitTest, TheWindowAndTheAutomationObjectGoOnWhileAScreenWaitsForItsServer) {
    ASSERT_TRUE(Bus.Ok());
    TWindowRequestWaiter waiter;
    TShellCore core(Host, TShellServices{});
    ASSERT_TRUE(core.PublishAutomation(false));
    ASSERT_TRUE(core.OpenWindowHandles());

    // The server answers after 20 s unless the test lets it go sooner.
    HeldAnswer held(20s);
    fake.ReplyWith(kFindId, [&held](const FakeService::Request&) {
        return held.Answer(R"({"RESULT":"SUCCESS","MSG":"","OBJ":[{"USER_ID":"shop1"}]})");
    });

    TFIDSearch page([](int) {});
    page.show();
    page.edtName->setText(QStringLiteral("홍길동"));
    page.Phone.edtPhoneNum2->setText(QStringLiteral("1234"));
    page.Phone.edtPhoneNum3->setText(QStringLiteral("5678"));

    // The POS program: once the request is at the server, it asks the version over the bus and
    // posts "show the home page" to the window as a plug-in would.
    std::atomic<bool> posAnswered{false}, answeredWhileHeld{false};
    std::atomic<long long> posMs{-1};
    QString version;
    std::thread pos([&] {
        if (!fake.WaitFor(kFindId, 1, 30s))
            return;
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(Bus.BusAddress()), "pos");
        QDBusMessage call =
            QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", "GetVersion");
        const auto start = std::chrono::steady_clock::now();
        QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
        posMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        answeredWhileHeld = !held.IsReleased();
        version = reply.arguments().value(0).toString();
        posAnswered = true;
        PostWindowMessage(core.WindowHandleChannel().Handle(), {WM_SHOW_HOME, 0, 0});
        QDBusConnection::disconnectFromBus("pos");
    });

    // The window's own timer meanwhile: it repaints the screen, clicks the button again, and lets
    // the server go once the POS program has its answer and the plug-in's message is in.
    struct Paints : QObject {
        QWidget* Window = nullptr;
        int Count = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o->isWidgetType() &&
                static_cast<QWidget*>(o)->window() == Window)
                ++Count;
            return false;
        }
    } paints;
    paints.Window = &page;
    qApp->installEventFilter(&paints);
    bool paintedWhileHeld = false, waitCursor = false, clickedAgain = false;
    int homeShown = 0, homeShownWhileWaiting = 0;
    Host.OnShowHome = [&] {
        ++homeShown;
        homeShownWhileWaiting += RequestWaiting();
    };
    QTimer probe;
    probe.setInterval(20);
    int paintsBefore = -1;
    std::chrono::steady_clock::time_point posDone{};
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (held.IsReleased() || fake.Count(kFindId) == 0)
            return;
        if (paintsBefore < 0) {
            paintsBefore = paints.Count;
            page.update();
            waitCursor =
                QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            ClickOn(page.btnConfirm); // the impatient user
            clickedAgain = true;
            return;
        }
        paintedWhileHeld = paints.Count > paintsBefore;
        if (!posAnswered || !paintedWhileHeld)
            return;
        // The plug-in's message has had time to arrive (it is held, not lost).
        if (posDone == std::chrono::steady_clock::time_point{})
            posDone = std::chrono::steady_clock::now();
        if (std::chrono::steady_clock::now() - posDone > 300ms)
            held.Release();
    });
    probe.start();

    page.btnConfirmClick();
    // The answer is on the screen once the click is done.
    EXPECT_EQ(page.gridIDResult->rowCount(), 1);
    EXPECT_EQ(page.gridIDResult->item(0, 0) ? page.gridIDResult->item(0, 0)->text() : QString(), "shop1");
    probe.stop();
    held.Release();
    pos.join();

    EXPECT_TRUE(posAnswered);
    EXPECT_EQ(version, "2.0.0");
    EXPECT_TRUE(answeredWhileHeld) << "the automation object answered only after the server, in " << posMs
                                   << " ms";
    std::printf("GetVersion answered in %lld ms while the screen waited\n", posMs.load());
    EXPECT_TRUE(paintedWhileHeld);
    EXPECT_TRUE(clickedAgain);
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The click made during the wait was dropped, not kept for later.
    test::WaitUntil([] { return false; }, 300ms);
    EXPECT_EQ(fake.Count(kFindId), 1u);
    // The plug-in's message ran, after the wait.
    EXPECT_TRUE(test::WaitUntil([&] { return homeShown == 1; }));
    EXPECT_EQ(homeShownWhileWaiting, 0);
}

} // namespace
} // namespace kwo
