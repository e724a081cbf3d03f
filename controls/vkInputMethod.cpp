#include "controls/vkInputMethod.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace kwo {

namespace {

TInputMethodGuard* gGuard = nullptr;

// What the receiver is, asked of its flags, without the sanitizer's check of its type: the web
// engine's items get events too, and their types are not visible outside its library.
__attribute__((no_sanitize("vptr"))) QWidget* AsWidget(QObject* receiver) {
    return receiver->isWidgetType() ? static_cast<QWidget*>(receiver) : nullptr;
}

__attribute__((no_sanitize("vptr"))) bool IsWindow(QObject* receiver) {
    return receiver->isWindowType();
}

bool IsPress(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

TInputMethodGuard::TInputMethodGuard(QObject* parent) : QObject(parent) {
    gGuard = this;
}

TInputMethodGuard::~TInputMethodGuard() {
    if (gGuard == this)
        gGuard = nullptr;
}

QString TInputMethodGuard::ComposingIn(const QWidget* field) const {
    return field && Composer == field ? Composing : QString();
}

bool TInputMethodGuard::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::InputMethod) {
        auto* field = AsWidget(receiver);
        if (field && TakeInputMethodEvent(field, *static_cast<QInputMethodEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    }
    if (type == QEvent::InputMethodQuery) {
        // Answered as the widget answers, but that it takes no input method.
        auto* field = AsWidget(receiver);
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        if (!field || !(query->queries() & Qt::ImEnabled) || TakesComposition(field))
            return false;
        const Qt::InputMethodQueries queries = query->queries();
        for (int bit = 0; bit < 32; ++bit)
            if (const auto q = Qt::InputMethodQuery(int(queries & (1u << bit))); q && q != Qt::ImEnabled)
                query->setValue(q, field->inputMethodQuery(q));
        query->setValue(Qt::ImEnabled, false);
        query->accept();
        return true;
    }
    if (!Composer)
        return false;
    // Whatever may take the focus from the field happens after the syllable has gone into it.
    if (IsPress(type)) {
        CommitComposing();
    } else if (type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            CommitComposing();
    } else if (type == QEvent::Hide || type == QEvent::Close) {
        // The field's page or screen goes away: the focus moves on once it has.
        auto* widget = AsWidget(receiver);
        if (widget && (widget == Composer || widget->isAncestorOf(Composer)))
            CommitComposing();
    } else if (type == QEvent::FocusOut) {
        // The field's window loses the keyboard: by the time the widgets hear of it, the plugin's own
        // commit would go to the window that has it now.
        if (receiver == Composer.data() ||
            (IsWindow(receiver) && Composer->window()->windowHandle() == receiver))
            CommitComposing();
    }
    return false;
}

bool TInputMethodGuard::TakeInputMethodEvent(QWidget* field, const QInputMethodEvent& event) {
    const QString commit = event.commitString();
    const QString preedit = event.preeditString();
    if (!Repeat.isEmpty() && (!commit.isEmpty() || !preedit.isEmpty())) {
        // The repetition comes first, before anything the input method makes of later keys.
        if (preedit.isEmpty() && event.replacementLength() == 0 && commit == Repeat &&
            (RepeatAnywhere || field != RepeatOwner))
            return true;
        Repeat.clear();
        RepeatOwner = nullptr;
    }
    if (!preedit.isEmpty()) {
        Composer = LastComposer = field;
        Composing = LastComposing = preedit;
        return false;
    }
    if (Composer == field) {
        Composer = nullptr;
        Composing.clear();
    }
    if (!commit.isEmpty()) {
        // A composition ended by its commit: the plugin's commit before focus moves is followed by a
        // reset, which the Hangul engine answers with the same syllable.
        if (LastComposer == field && commit == LastComposing) {
            Repeat = commit;
            RepeatOwner = field;
            RepeatAnywhere = false;
        }
        LastComposer = nullptr;
        LastComposing.clear();
    }
    return false;
}

void TInputMethodGuard::CommitComposing() {
    const QPointer<QWidget> field = Composer;
    const QString text = Composing;
    Composer = LastComposer = nullptr;
    Composing.clear();
    LastComposing.clear();
    if (!field || text.isEmpty())
        return;
    // Not taken for a repetition of an earlier syllable: it is the guard's own.
    Repeat.clear();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
    // The input method forgets the syllable; whatever of it it sends on is a repetition, wherever
    // it arrives.
    Repeat = text;
    RepeatOwner = field;
    RepeatAnywhere = true;
    QGuiApplication::inputMethod()->reset();
}

QString ComposingText(const QWidget* field) {
    return gGuard ? gGuard->ComposingIn(field) : QString();
}

bool TakesComposition(const QWidget* field) {
    return !(field->inputMethodHints() & (Qt::ImhExclusiveInputMask | Qt::ImhHiddenText));
}

} // namespace kwo
