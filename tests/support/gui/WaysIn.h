#pragma once
// The ways a user puts text into a one-line box, each as the box meets it: a paste by Ctrl+V, by
// Shift+Insert, by the middle button (the primary selection) and by the box's own menu, and a drop.
// Tests of boxes that take pasted text run their cases through each.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace kwo::test {

struct TWayIn {
    const char* Name;
    std::function<void(QLineEdit*, const QString&)> Enter;
};
inline void PrintTo(const TWayIn& way, std::ostream* out) {
    *out << way.Name;
}

inline TWayIn PasteByCtrlV() {
    return {"CtrlV", [](QLineEdit* box, const QString& text) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            }};
}

inline TWayIn PasteByShiftInsert() {
    return {"ShiftInsert", [](QLineEdit* box, const QString& text) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
            }};
}

inline TWayIn PasteByMiddleClick() {
    return {"MiddleClick", [](QLineEdit* box, const QString& text) {
                QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
                QTest::mouseClick(box, Qt::MiddleButton, {}, QPoint(4, box->height() / 2));
            }};
}

inline TWayIn PasteByContextMenu() {
    return {"ContextMenu", [](QLineEdit* box, const QString& text) {
                QGuiApplication::clipboard()->setText(text);
                const QPoint at(4, box->height() / 2);
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
                QCoreApplication::sendEvent(box, &event);
                QMenu* menu = nullptr;
                for (QWidget* shown : QApplication::topLevelWidgets())
                    if (shown->isVisible() && qobject_cast<QMenu*>(shown))
                        menu = static_cast<QMenu*>(shown);
                ASSERT_TRUE(menu);
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().startsWith(QLineEdit::tr("&Paste")))
                        paste = action;
                ASSERT_TRUE(paste);
                paste->trigger();
                menu->close();
            }};
}

// Let go at the box's start, or behind its text, where the cursor of a paste stands.
inline TWayIn Drop(bool behindText = false) {
    return {"Drop", [behindText](QLineEdit* box, const QString& text) {
                QMimeData data;
                data.setText(text);
                const QPoint at(behindText ? box->width() - 4 : 4, box->height() / 2);
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &enter);
                QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &move);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &drop);
            }};
}

} // namespace kwo::test
