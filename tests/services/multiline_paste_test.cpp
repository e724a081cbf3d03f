// Pasting into the screens' multi-line fields on an X server of the test's own, where no program
// holds the clipboard or the selection: every way in (the keys, the middle button, the context
// menu, a drop) leaves the field as it was and the program running, and a clipboard holding text
// still pastes it.
#include "messaging/lms/uLMSContentMake.h"
#include "shell/account/uDropOut.h"
#include "shell/board/uAdviceRegistor.h"
#include "shell/mainwindow/uMemo.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace kwo {
namespace {

// Before any widget: the windows on the private X server, whose clipboard nobody holds.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

// A field under test: Name becomes part of the test names, Open builds a fresh screen each time it
// is called, and Field is the object name of the QPlainTextEdit looked up inside that screen.
struct TField {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Open;
    const char* Field;
};

// Each screen is built with two null arguments and handed back as a plain QWidget, so the four
// screens fit one TField type.
template <class TScreen> std::function<std::unique_ptr<QWidget>()> Made() {
    return [] { return std::unique_ptr<QWidget>(std::make_unique<TScreen>(nullptr, nullptr)); };
}

// The product's fields a merchant types several lines into.
const TField kFields[] = {
    {"MemoBookEntry", Made<TfMemo>(), "memMemo"},
    {"AdvicePost", Made<TfAdviceRegistor>(), "momContents"},
    {"WithdrawalReason", Made<TfDropOut>(), "memMemo"},
    {"MessageEditor", Made<TfLMSContentMake>(), "memDetail"},
};

// Sends enter, move and drop in the order a real drag delivers them, all at (10, 10) on the
// viewport, which is where the edit takes its drag events; the events are sent synchronously, so
// the caller's mime data outlives them.
void Drop(QPlainTextEdit* field, QMimeData* data) {
    QWidget* target = field->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Finds the standard context menu's paste entry by its object name; returns null if the menu has
// none, which the caller asserts against.
QAction* PasteAction(QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->objectName() == QStringLiteral("edit-paste"))
            return action;
    return nullptr;
}

struct TWayIn {
    const char* Name;
    std::function<void(QPlainTextEdit*)> Paste;
};
// Lets gtest print a way in by its name in failure messages.
void PrintTo(const TWayIn& way, std::ostream* out) {
    *out << way.Name;
}

const TWayIn kWaysIn[] = {
    {"CtrlV", [](QPlainTextEdit* field) { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
    {"ShiftInsert", [](QPlainTextEdit* field) { QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); }},
    {"MiddleClick",
     [](QPlainTextEdit* field) {
         QTest::mouseClick(field->viewport(), Qt::MiddleButton, {}, QPoint(10, 10));
     }},
    // The menu opened while a program still held the clipboard, which went before Paste was chosen.
    {"ContextMenuAfterTheOwnerLeft",
     [](QPlainTextEdit* field) {
         // The text is set first so the menu is built with Paste enabled; clearing it before the
         // trigger leaves Paste enabled with nothing behind it.
         QGuiApplication::clipboard()->setText(QStringLiteral("잠시"));
         std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
         QAction* paste = PasteAction(*menu);
         ASSERT_TRUE(paste);
         ASSERT_TRUE(paste->isEnabled());
         QGuiApplication::clipboard()->clear();
         paste->trigger();
     }},
    {"DropOfNothing",
     [](QPlainTextEdit* field) {
         QMimeData nothing;
         Drop(field, &nothing);
     }},
    {"DropWithoutText",
     [](QPlainTextEdit* field) {
         QMimeData picture;
         // Eight bytes under an image format and no text format, so the drop carries nothing the
         // field could take as text.
         picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG\r\n\x1a\n", 8));
         Drop(field, &picture);
     }},
};

class MultilinePasteTest : public ::testing::TestWithParam<std::tuple<TField, TWayIn>>,
                           public test::TScreensOverFake {
protected:
    // Stops the case at once if the private server is not running, then clears both the clipboard
    // and the selection so each case starts with nothing held, whatever ran before it.
    void SetUp() override {
        ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
        // Whatever an earlier case left: nobody holds either.
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
        QGuiApplication::clipboard()->clear(QClipboard::Selection);
    }

    // Keeps the screen in a member so it lives for the whole case; gives back null when the named
    // field is missing. The field gets known text with the cursor at its end, so any paste would
    // show as a change.
    QPlainTextEdit* Open(const TField& field) {
        Screen = field.Open();
        Screen->show();
        auto* memo = Screen->findChild<QPlainTextEdit*>(QString::fromLatin1(field.Field));
        if (memo) {
            memo->setFocus();
            memo->setPlainText(QStringLiteral("오늘 할 일"));
            memo->moveCursor(QTextCursor::End);
        }
        return memo;
    }

    std::unique_ptr<QWidget> Screen;
};

TEST_P(MultilinePasteTest, APasteOfNothingLeavesTheFieldAsItWas) {
    const auto& [field, way] = GetParam();
    QPlainTextEdit* memo = Open(field);
    ASSERT_TRUE(memo);
    ASSERT_FALSE(memo->isReadOnly());
    // Without this check, an unchanged field could come from a clipboard holding text the field
    // would not take, rather than from an empty one.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->formats().isEmpty())
        << "another program holds the test server's clipboard";

    way.Paste(memo);
    // Lets any work the paste queued run before the text is compared.
    QCoreApplication::processEvents();

    EXPECT_EQ(memo->toPlainText(), QStringLiteral("오늘 할 일"));
}

// Crosses four fields with six ways in, 24 cases, each named field then way, such as
// MemoBookEntry_CtrlV.
INSTANTIATE_TEST_SUITE_P(EveryFieldEveryWayIn, MultilinePasteTest,
                         ::testing::Combine(::testing::ValuesIn(kFields), ::testing::ValuesIn(kWaysIn)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

// No clearing SetUp here: each case sets the text it pastes itself.
class MultilineTextPasteTest : public ::testing::TestWithParam<TField>, public test::TScreensOverFake {};

TEST_P(MultilineTextPasteTest, KoreanTextFromTheClipboardOrTheSelectionIsPasted) {
    auto screen = GetParam().Open();
    screen->show();
    auto* memo = screen->findChild<QPlainTextEdit*>(QString::fromLatin1(GetParam().Field));
    ASSERT_TRUE(memo);
    memo->setFocus();

    // The field starts empty, so after Ctrl+V it holds exactly the clipboard text.
    QGuiApplication::clipboard()->setText(QStringLiteral("안녕하세요"));
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("안녕하세요"));

    // The middle button pastes the selection where it clicks; clicking at the cursor's spot after
    // the end appends, and the leading space joins the two words.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 사장님"), QClipboard::Selection);
    memo->moveCursor(QTextCursor::End);
    const QPoint end = memo->cursorRect().center();
    QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, end);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("안녕하세요 사장님"));
}

INSTANTIATE_TEST_SUITE_P(EveryField, MultilineTextPasteTest, ::testing::ValuesIn(kFields),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kwo
