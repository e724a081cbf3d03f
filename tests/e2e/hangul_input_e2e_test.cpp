// Korean typed as a user types it: the ibus daemon with its Hangul engine on an X server and a
// session bus of the test's own, the keys and clicks made by the X server itself, into the real
// screens. A syllable still being composed when the user clicks another field, presses Tab, or
// sees the screen close goes once into the field it was composed in, and the request sent says
// what each field shows.
#include "controls/ResourceLib.h"
#include "library/Session.h"
#include "shell/account/AccountPages.h"
#include "shell/account/uIDSearch.h"
#include "shell/board/uAdviceRegistor.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uLoginModel.h"
#include "shell/mainwindow/uMain.h"
#include "tests/support/FakeKeyboard.h"
#include "tests/support/FakePointer.h"
#include "tests/support/FakeService.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateInputMethod.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace kwo {
namespace {

using namespace std::chrono_literals;

// The screen first, with a window manager that gives new windows the keyboard; then the bus and
// the input method, before the application, whose input method plugin connects as it starts.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen(true);

class TKoreanDesktop : public ::testing::Environment {
public:
    void SetUp() override {
        Bus = std::make_unique<test::PrivateBus>();
        if (Bus->Ok())
            InputMethod = std::make_unique<test::PrivateInputMethod>();
        HangulOn = false;
    }
    // After the application has ended (its own environment ends it first).
    void TearDown() override {
        InputMethod.reset();
        Bus.reset();
    }
    std::unique_ptr<test::PrivateBus> Bus;
    std::unique_ptr<test::PrivateInputMethod> InputMethod;
    // The engine starts in Latin letters, and the program's fields share one input context.
    bool HangulOn = false;
};
TKoreanDesktop* const gDesktop =
    static_cast<TKoreanDesktop*>(::testing::AddGlobalTestEnvironment(new TKoreanDesktop));

// Long enough for a busy machine; each wait ends as soon as what it waits for has happened.
constexpr auto kLong = 60s;

// What the input method shows being composed in each field, as the fields receive it.
class TCompositionLog : public QObject {
public:
    TCompositionLog() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::InputMethod)
            Shown[receiver] = static_cast<QInputMethodEvent*>(event)->preeditString();
        return false;
    }
    QString In(QWidget* field) const { return Shown.value(field); }

private:
    QHash<QObject*, QString> Shown;
};

QString TextOf(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(field))
        return text->toPlainText();
    return {};
}

// The page of type T the main window shows docked, or nullptr.
template <class T> T* Docked(TfMain& main) {
    const auto pages = main.DockPanel()->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
    return pages.isEmpty() || !pages.back()->isVisible() ? nullptr : pages.back();
}

class HangulInputTest : public test::WithFormApp, public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
        ASSERT_TRUE(gScreen->Manager && gScreen->Manager->Ok());
        ASSERT_TRUE(gDesktop->Bus->Ok()) << "dbus-daemon did not start";
        ASSERT_TRUE(gDesktop->InputMethod);
        ASSERT_TRUE(gDesktop->InputMethod->Ok()) << gDesktop->InputMethod->Problem();
        ASSERT_TRUE(Pointer.Ok() && Keyboard.Ok()) << "the X server has no XTEST extension";
        gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
        gSession.LoginId = "shop01";
        gSession.UserName = "데모상점";
    }
    void TearDown() override { gSession.SkinModule.reset(); }

    static QPoint Middle(QWidget* w) { return w->mapToGlobal(w->rect().center()); }
    void Click(QWidget* w) {
        const QPoint at = Middle(w);
        Pointer.MoveTo(at.x(), at.y());
        Pointer.Press();
        Pointer.Release();
    }
    // A click into the field, which then has the keyboard.
    [[nodiscard]] bool ClickInto(QWidget* field) {
        Click(field);
        return test::WaitUntil([&] { return field->hasFocus(); }, kLong);
    }
    // Shift+Space turns Hangul on, once for the input method.
    void HangulOn() {
        if (!gDesktop->HangulOn)
            Keyboard.Chord({"Shift_L", "space"});
        gDesktop->HangulOn = true;
    }
    // Waits, with the window's events going on, until `count` requests for `service` arrived.
    [[nodiscard]] bool Sent(const std::string& service, std::size_t count) {
        return test::WaitUntil([&] { return fake.Count(service) >= count; }, kLong);
    }
    // Waits until `field` shows `syllable` being composed.
    [[nodiscard]] bool Composing(QWidget* field, const QString& syllable) {
        return test::WaitUntil([&] { return Log.In(field) == syllable; }, kLong);
    }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    test::FakePointer Pointer{gScreen->Server->DisplayName()};
    test::FakeKeyboard Keyboard{gScreen->Server->DisplayName()};
    TCompositionLog Log;
};

TEST_F(HangulInputTest, ASyllableBeingComposedGoesIntoItsOwnFieldWhenTheUserMovesOn) {
    fake.Reply("TULK_CUCN_001.jt", R"({"RESULT":"SUCCESS","MSG":"등록되었습니다.","OBJ":null})");
    const struct {
        const char* how;
        std::function<void(TfAdviceRegistor&)> moveOn;
    } ways[] = {
        {"a click into the next field", [&](TfAdviceRegistor& form) { Click(form.momContents); }},
        {"Tab", [&](TfAdviceRegistor&) { Keyboard.Chord({"Tab"}); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TfAdviceRegistor form;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        ASSERT_TRUE(ClickInto(form.edtSubject));
        HangulOn();
        Keyboard.Type("ansdml"); // 문의, its second syllable still being composed
        ASSERT_TRUE(Composing(form.edtSubject, QStringLiteral("의")))
            << TextOf(form.edtSubject).toStdString();
        way.moveOn(form);
        ASSERT_TRUE(test::WaitUntil([&] { return form.momContents->hasFocus(); }, kLong));
        Keyboard.Type("dkssudgktpdy"); // 안녕하세요
        ASSERT_TRUE(Composing(form.momContents, QStringLiteral("요")));
        const std::size_t sent = fake.Count("TULK_CUCN_001.jt");
        Click(form.btnRegistor);
        ASSERT_TRUE(Sent("TULK_CUCN_001.jt", sent + 1));

        EXPECT_EQ(TextOf(form.edtSubject), QStringLiteral("문의"));
        EXPECT_EQ(TextOf(form.momContents), QStringLiteral("안녕하세요"));
        const auto post = fake.Last("TULK_CUCN_001.jt").Json();
        EXPECT_EQ(post["SUBJECT"], "문의");
        EXPECT_EQ(post["CONTENTS"], "안녕하세요");
        // Nothing is left drawn as being composed in the field the user left.
        EXPECT_EQ(Log.In(form.edtSubject), QString());
    }
}

TEST_F(HangulInputTest, ASyllableBeingComposedStaysWithItsPageWhenThePageCloses) {
    fake.Reply(kLoginService,
               R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"아이디를 확인해 주십시오.","OBJ":null})");
    TfMain main{TShellServices{}};
    InstallLoginPages(main, AccountSearchPages(main));
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // A name is being composed on the find-ID page when the program takes the merchant back to the
    // login page (its cancel, pressed by no one): the page goes, the login page's id takes the keys.
    main.ShowAccountForm(3006);
    QPointer<TFIDSearch> search = Docked<TFIDSearch>(main);
    ASSERT_TRUE(search);
    QString name;
    QObject::connect(search->edtName, &QLineEdit::textChanged, search,
                     [&](const QString& text) { name = text; });
    ASSERT_TRUE(ClickInto(search->edtName));
    HangulOn();
    Keyboard.Type("ghdrlfehd"); // 홍길동
    ASSERT_TRUE(Composing(search->edtName, QStringLiteral("동")));
    search->btnCancel->Click();
    TLogin* login = nullptr;
    ASSERT_TRUE(test::WaitUntil([&] { return (login = Docked<TLogin>(main)) != nullptr; }, kLong));
    EXPECT_EQ(name, QStringLiteral("홍길동"));

    // Hangul is still on: the id and the password take the keys as they are typed.
    ASSERT_TRUE(ClickInto(login->edtIdInput));
    Keyboard.Type("shop01");
    ASSERT_TRUE(ClickInto(login->edtPwInput));
    Keyboard.Type("pass1234");
    Click(login->btnLogin);
    ASSERT_TRUE(Sent(kLoginService, 1));
    const auto sent = fake.Last(kLoginService).Json();
    EXPECT_EQ(sent["USER_ID"], "shop01");
    EXPECT_EQ(sent["PASSWD"], "pass1234");
}

} // namespace
} // namespace kwo
