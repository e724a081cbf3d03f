// The kit's input-method guard, driven as an input method drives the fields: events that show a
// syllable being composed and commit it. However the focus leaves a field while a syllable is being
// composed there, the syllable goes into that field once, and the input method's repetition of it
// goes nowhere; fields that take no Hangul take no input method at all. (The end-to-end test under
// a real Hangul input method is tests/e2e/hangul_input_e2e_test.cpp.)
#include "controls/vkForm.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkInputMethod.h"
#include "tests/controls/KitTestApp.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace kwo {
namespace {

using test::ClickOn;

void Compose(QWidget* field, const QString& syllable) {
    QInputMethodEvent event(syllable, {});
    QCoreApplication::sendEvent(field, &event);
}

// What the input method commits, into whatever has the focus, as Qt's plugin delivers it.
void Commit(QWidget* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(field, &event);
}

struct InputMethodGuardTest : test::WithFormApp, ::testing::Test {
    InputMethodGuardTest() {
        form.resize(400, 300);
        subject = MakeLineEdit(&form, QStringLiteral("edtSubject"), QRect(10, 10, 300, 30));
        contents = new QPlainTextEdit(&form);
        contents->setGeometry(10, 50, 300, 200);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        subject->setFocus();
    }

    TvkForm form;
    QLineEdit* subject = nullptr;
    QPlainTextEdit* contents = nullptr;
};

TEST_F(InputMethodGuardTest, ASyllableBeingComposedGoesOnceIntoItsOwnFieldHoweverTheFocusLeaves) {
    const struct {
        const char* how;
        std::function<void(InputMethodGuardTest&)> leave;
    } ways[] = {
        {"a click into the next field", [](InputMethodGuardTest& t) { ClickOn(t.contents); }},
        {"Tab", [](InputMethodGuardTest& t) { QTest::keyClick(t.subject, Qt::Key_Tab); }},
        {"the window losing the keyboard",
         [](InputMethodGuardTest& t) {
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QCoreApplication::sendEvent(t.form.windowHandle(), &out);
             t.contents->setFocus();
         }},
        {"the program moving the focus, after Qt's own commit",
         [](InputMethodGuardTest& t) {
             Commit(t.subject, QStringLiteral("의"));
             t.contents->setFocus();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        subject->setText(QStringLiteral("문"));
        contents->clear();
        subject->setFocus();
        Compose(subject, QStringLiteral("의"));
        EXPECT_EQ(ComposingText(subject), QStringLiteral("의"));
        way.leave(*this);
        // The Hangul engine answers the reset with the syllable again; Qt's plugin delivers it to
        // whatever has the focus by then.
        Commit(contents, QStringLiteral("의"));
        EXPECT_EQ(subject->text(), QStringLiteral("문의"));
        EXPECT_EQ(ComposingText(subject), QString());
        EXPECT_EQ(contents->toPlainText(), QString());
        // What is typed next is taken as typed, the same syllable too.
        Compose(contents, QStringLiteral("의"));
        Commit(contents, QStringLiteral("의"));
        Compose(contents, QStringLiteral("안"));
        Commit(contents, QStringLiteral("안"));
        EXPECT_EQ(contents->toPlainText(), QStringLiteral("의안"));
    }
}

TEST_F(InputMethodGuardTest, ASyllableBeingComposedStaysWithItsPageOrScreenWhenThatGoes) {
    const struct {
        const char* how;
        std::function<void(QWidget*)> away;
    } ways[] = {
        {"hidden", [](QWidget* w) { w->hide(); }},
        {"closed", [](QWidget* w) { w->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        QWidget page(&form);
        page.setGeometry(0, 0, 300, 100);
        QLineEdit* field = MakeLineEdit(&page, QStringLiteral("edtShopNm"), QRect(10, 10, 200, 30));
        page.show();
        field->setFocus();
        Compose(field, QStringLiteral("점"));
        way.away(&page);
        Commit(contents, QStringLiteral("점"));
        EXPECT_EQ(field->text(), QStringLiteral("점"));
        EXPECT_EQ(contents->toPlainText(), QString());
    }
}

TEST_F(InputMethodGuardTest, FieldsThatTakeNoHangulTakeNoInputMethod) {
    const struct {
        const char* kind;
        std::function<void(QLineEdit*)> make;
        bool composes;
    } kinds[] = {
        {"a name", [](QLineEdit*) {}, true},
        {"an id", [](QLineEdit* e) { e->setInputMethodHints(Qt::ImhLatinOnly); }, false},
        {"digits", [](QLineEdit* e) { AcceptDigitsOnly(e, 4); }, false},
        {"an e-mail address", [](QLineEdit* e) { e->setInputMethodHints(Qt::ImhEmailCharactersOnly); },
         false},
        {"a password", [](QLineEdit* e) { e->setEchoMode(QLineEdit::Password); }, false},
        // A field made read-only for a while and editable again keeps its kind.
        {"an id made read-only and editable again",
         [](QLineEdit* e) {
             e->setInputMethodHints(Qt::ImhLatinOnly);
             e->setReadOnly(true);
             e->setReadOnly(false);
         },
         false},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        QLineEdit* field = MakeLineEdit(&form, QStringLiteral("edtField"), QRect(10, 10, 200, 30));
        k.make(field);
        QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImHints);
        QCoreApplication::sendEvent(field, &query);
        EXPECT_EQ(query.value(Qt::ImEnabled).toBool(), k.composes);
        EXPECT_EQ(TakesComposition(field), k.composes);
        // The rest of the answer is the field's own.
        EXPECT_EQ(query.value(Qt::ImHints).toInt(), int(field->inputMethodHints()));
        delete field;
    }
}

} // namespace
} // namespace kwo
