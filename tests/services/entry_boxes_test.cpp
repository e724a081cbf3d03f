// What the screens' one-line entry boxes take, on an X server of the test's own (the clipboard and
// the selection as a desktop keeps them): an id or a password, a memo, a number and a number in parts,
// entered every way there is (Ctrl+V, Shift+Insert, the middle button, the context menu, a drop), and
// the keys an id box refuses however they come (the input method's switch, a commit of Hangul).
#include "messaging/lms/uLMSOneSend.h"
#include "messaging/lms/uLMSService.h"
#include "shell/account/UBankCNum.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uCompList.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/WaysIn.h"

#include "controls/vkPopupGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

// Before any widget: the windows on the private X server, with its clipboard and selection.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

template <class TScreen> std::function<std::unique_ptr<QWidget>()> Made() {
    return [] { return std::unique_ptr<QWidget>(std::make_unique<TScreen>(nullptr, nullptr)); };
}

// A box (or the boxes of one number, the first entry box taking the text, a picker before them
// showing the number's first part), what is entered into it, what the boxes hold after, and the
// message a refusal gives.
struct TEntry {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Open;
    std::vector<const char*> Boxes;
    QString Entered;
    QStringList Taken;
    std::string Message;
};
void PrintTo(const TEntry& entry, std::ostream* out) {
    *out << entry.Name;
}

const TEntry kEntries[] = {
    {"BankId", Made<TFBankCNum>(), {"edtBid"}, QStringLiteral(" own\ter\r\n"), {QStringLiteral("owner")}, {}},
    {"BankIdInHangul",
     Made<TFBankCNum>(),
     {"edtBid"},
     QStringLiteral("은행id"),
     {QString()},
     "영문, 숫자와 기호만 입력 가능합니다."},
    {"BankPassword",
     Made<TFBankCNum>(),
     {"edtBpass"},
     QStringLiteral("pass\tword 1\n"),
     {QStringLiteral("password1")},
     {}},
    {"CustomerMemo",
     Made<TfLMSService>(),
     {"edtMemo"},
     QStringLiteral("가\t나\r\n다"),
     {QStringLiteral("가 나 다")},
     {}},
    {"OneOffNumber",
     Made<TfLMSOneSend>(),
     {"edtPhoneNum"},
     QStringLiteral("010-9876-5432"),
     {QStringLiteral("01098765432")},
     {}},
    {"OneOffNumberTooLong",
     Made<TfLMSOneSend>(),
     {"edtPhoneNum"},
     QStringLiteral("010-9876-54321"),
     {QString()},
     "숫자는 11자리까지 입력 가능합니다."},
    {"BusinessNumber",
     Made<TfCompList>(),
     {"edtComp1", "edtComp2", "edtComp3"},
     QStringLiteral("123-45-67890"),
     {QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("67890")},
     {}},
    {"BusinessNumberUnwritten",
     Made<TfCompList>(),
     {"edtComp1", "edtComp2", "edtComp3"},
     QStringLiteral("1234567890\n"),
     {QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("67890")},
     {}},
    {"MobileNumber",
     Made<TfAuthInfo>(),
     {"popPhoneNum1", "edtPhoneNum2", "edtPhoneNum3"},
     QStringLiteral("011-9876-5432"),
     {QStringLiteral("011"), QStringLiteral("9876"), QStringLiteral("5432")},
     {}},
    // Ten digits without separators: the prefix, then 3 and 4.
    {"MobileNumberUnwritten",
     Made<TfAuthInfo>(),
     {"popPhoneNum1", "edtPhoneNum2", "edtPhoneNum3"},
     QStringLiteral("0111234567"),
     {QStringLiteral("011"), QStringLiteral("123"), QStringLiteral("4567")},
     {}},
    {"ChargeMobileUnwritten",
     Made<TfLMSService>(),
     {"popPhoneNum1", "edtPhoneNum2", "edtPhoneNum3"},
     QStringLiteral("0162345678"),
     {QStringLiteral("016"), QStringLiteral("234"), QStringLiteral("5678")},
     {}},
    {"ChargeSeoulNumber",
     Made<TfLMSService>(),
     {"popPhoneNum1", "edtPhoneNum2", "edtPhoneNum3"},
     QStringLiteral("0212345678"),
     {QStringLiteral("010"), QString(), QString()},
     "앞자리가 010, 011, 016, 017, 018, 019인 번호만 입력 가능합니다."},
};

using test::TWayIn;
const TWayIn kWaysIn[] = {test::PasteByCtrlV(), test::PasteByShiftInsert(), test::PasteByMiddleClick(),
                          test::PasteByContextMenu(), test::Drop()};

class EntryBoxesTest : public test::TScreensOverFake {
protected:
    EntryBoxesTest() {
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }

    std::vector<QWidget*> Open(const TEntry& entry) {
        Screen = entry.Open();
        Screen->show();
        std::vector<QWidget*> boxes;
        for (const char* name : entry.Boxes)
            boxes.push_back(Screen->findChild<QWidget*>(QString::fromLatin1(name)));
        return boxes;
    }
    // What a box shows: an entry box its text, a picker its choice.
    static QString Shown(QWidget* box) {
        if (auto* picker = dynamic_cast<TvkPopupGrid*>(box))
            return QString::fromStdString(picker->Captions()->GetCaption());
        return static_cast<QLineEdit*>(box)->text();
    }

    std::unique_ptr<QWidget> Screen;
};

class EntryWaysTest : public EntryBoxesTest, public ::testing::TestWithParam<std::tuple<TEntry, TWayIn>> {};

TEST_P(EntryWaysTest, TheBoxTakesWhatItSaysOrRefusesWithAMessage) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    const auto& [entry, way] = GetParam();
    const std::vector<QWidget*> boxes = Open(entry);
    QLineEdit* first = nullptr;
    for (QWidget* box : boxes) {
        ASSERT_TRUE(box);
        if (!first)
            first = qobject_cast<QLineEdit*>(box);
    }
    ASSERT_TRUE(first);
    first->setFocus();
    // What the screen said as it opened is its own.
    const size_t said = dialogs.Shown().size();

    way.Enter(first, entry.Entered);
    // A refusal speaks once the paste or the drop has ended.
    QCoreApplication::processEvents();

    QStringList taken;
    for (QWidget* box : boxes)
        taken << Shown(box);
    EXPECT_EQ(taken, entry.Taken);
    const std::vector<std::string> messages =
        entry.Message.empty() ? std::vector<std::string>{} : std::vector<std::string>{entry.Message};
    EXPECT_EQ(std::vector<std::string>(dialogs.Shown().begin() + long(said), dialogs.Shown().end()),
              messages);
}

INSTANTIATE_TEST_SUITE_P(EveryBoxEveryWayIn, EntryWaysTest,
                         ::testing::Combine(::testing::ValuesIn(kEntries), ::testing::ValuesIn(kWaysIn)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

// Keys an id or password box refuses, however the keyboard sends them.
struct TRefusedKey {
    const char* Name;
    std::function<void(QLineEdit*)> Type;
};
void PrintTo(const TRefusedKey& key, std::ostream* out) {
    *out << key.Name;
}

const TRefusedKey kRefusedKeys[] = {
    // The input method's Hangul/English switch, which reaches a box the input method stays out of.
    {"ShiftSpace", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Space, Qt::ShiftModifier); }},
    {"Space", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Space); }},
    {"HangulKey",
     [](QLineEdit* box) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("가"));
         QCoreApplication::sendEvent(box, &key);
     }},
    {"InputMethodCommit",
     [](QLineEdit* box) {
         QInputMethodEvent commit;
         commit.setCommitString(QStringLiteral("한"));
         QCoreApplication::sendEvent(box, &commit);
     }},
};

class IdKeysTest : public EntryBoxesTest,
                   public ::testing::TestWithParam<std::tuple<const char*, TRefusedKey>> {};

TEST_P(IdKeysTest, AnIdOrPasswordBoxTakesNoSpaceOrHangulTyped) {
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    const auto& [name, key] = GetParam();
    Screen = std::make_unique<TFBankCNum>();
    Screen->show();
    auto* box = Screen->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_TRUE(box);
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("ab"));
    key.Type(box);
    QTest::keyClicks(box, QStringLiteral("c1"));
    EXPECT_EQ(box->text(), QStringLiteral("abc1"));
}

INSTANTIATE_TEST_SUITE_P(BankIdAndPassword, IdKeysTest,
                         ::testing::Combine(::testing::Values("edtBid", "edtBpass"),
                                            ::testing::ValuesIn(kRefusedKeys)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).Name;
                         });

} // namespace
} // namespace kwo
