#pragma once
// Driving screens in widget tests: act on a modal screen once its loop shows it, wait for a
// condition with a deadline, and stand-in screens that answer at once.
//
//     WhenShown<TfMemo>([&](TfMemo& book) { ClickOn(book.btnClose); });
//     EXPECT_EQ(OpenScreen(main, kMemoScreen), 1);     // the loop runs, the queued action answers
//
//     TScreenRegistration keep;                         // shell/core/ScreenRegistry.h
//     TScreenLog log;
//     RegisterScreenClass("TfNoticeList", AnsweringScreen(log, 1));
#include "controls/vkForm.h"
#include "controls/vkPopupGrid.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kwo::test {

// Runs `action` on the first visible top-level widget of type T once one shows (queue it before the
// call that enters the modal loop). The watcher gives up after `deadline`, so a screen that never
// shows fails the test's own checks instead of hanging it; delete the returned timer to stop early.
template <class T>
QPointer<QTimer> WhenShown(std::function<void(T&)> action,
                           std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::destroyed, [clock] { delete clock; });
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, clock, deadline] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(*t);
                return;
            }
        if (clock->hasExpired(deadline.count())) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

// Processes events until `condition` holds; false when `deadline` passes first.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds deadline = kPatience) {
    return QTest::qWaitFor(condition, int(deadline.count()));
}

// How many pixels of an entry box's text lie scrolled out of sight on the left as the box shows it
// now (with the cursor where it stands); 0 when the text shows from its first character.
inline int ScrolledOutOfSight(QLineEdit* box) {
    const int at = box->cursorPosition();
    // A line edit works out its scroll as it paints.
    box->grab();
    const int shown = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    box->setCursorPosition(0);
    box->grab();
    const int first = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    const int text = box->fontMetrics().horizontalAdvance(box->displayText().left(at));
    box->setCursorPosition(at);
    box->grab();
    return text - (shown - first);
}

// Where a list grid drew dark ink (a text's strokes) in cell (row, column), in the cell's own
// coordinates; empty when nothing dark was drawn. Its height tells one line from two, and ink at a
// side of the cell a text cut by the cell's edge.
inline QRect CellInk(QTableWidget* grid, int row, int column) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    const QImage shot = grid->viewport()->grab(cell).toImage();
    QRect ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Chooses `text` in a picker as the user does: the list opens and the row is taken.
inline void Pick(TvkPopupGrid* picker, const std::string& text) {
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == text) {
            QTimer::singleShot(0, picker, [picker, i] { picker->ChooseRow(i); });
            picker->Click();
            return;
        }
    ADD_FAILURE() << "no item " << text;
}

// Types `text` into `edit` as the user does: Latin letters and digits as key presses into the
// active window, Korean text as an input method commits it. False when the window never became
// active (the keys then went nowhere).
[[nodiscard]] inline bool TypeInto(QLineEdit* edit, const QString& text) {
    QWidget* window = edit->window();
    window->activateWindow();
    const bool active = QTest::qWaitForWindowActive(window);
    edit->setFocus();
    bool latin = true;
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
    return active;
}

// Whether a click and a key reach `window` now, sent as the window system sends them: a window that
// a modal window blocks gets neither.
inline bool TakesInput(QWidget* window) {
    class TRecorder : public QObject {
    public:
        explicit TRecorder(QWidget* target) : Target(target) {}
        bool eventFilter(QObject* receiver, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(receiver);
            if (w && w->window() == Target) {
                Clicks += event->type() == QEvent::MouseButtonPress;
                Keys += event->type() == QEvent::KeyPress;
            }
            return false;
        }
        QWidget* Target;
        int Clicks = 0, Keys = 0;
    } recorder(window);
    if (!window->windowHandle() || !QTest::qWaitForWindowExposed(window))
        return false;
    qApp->installEventFilter(&recorder);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, window->rect().center());
    QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    qApp->removeEventFilter(&recorder);
    return recorder.Clicks > 0 && recorder.Keys > 0;
}

// A left click on `w` (in its middle, or at `at`) sent as the window system sends it: to the window `w`
// stands in, which a modal window may block (ClickOn reaches the widget whatever blocks its window).
// Answers how many modal forms the click opened; each is ended as it shows, so the test goes on.
inline int ClickBehind(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0)
        at = w->rect().center();
    std::vector<QWidget*> before;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            before.push_back(window);
    int opened = 0;
    QObject scope;
    QTimer::singleShot(0, &scope, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* form = dynamic_cast<TvkForm*>(window);
                form && form->IsModal() && std::find(before.begin(), before.end(), window) == before.end()) {
                ++opened;
                form->SetModalResult(2);
            }
    });
    QWidget* window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, at));
    QCoreApplication::processEvents();
    return opened;
}

// What the widget layer does on a desktop when the engine's view, which draws through the graphics
// card, joins a window: a window already made for plain drawing is made anew, once; a window not yet
// made is made for it from the start (the offscreen platform does neither by itself). A shown window
// made anew is no longer counted modal. Fakes of the engine's views call it as they are made.
inline void JoinAsEngineView(QWidget* view) {
    struct TAccess : QWidget {
        using QWidget::create;
        using QWidget::destroy;
    };
    QWidget* window = view->window();
    if (window->property("kwoDrawnByCard").toBool())
        return;
    window->setProperty("kwoDrawnByCard", true);
    if (!window->testAttribute(Qt::WA_WState_Created))
        return;
    (window->*(&TAccess::destroy))(true, true);
    (window->*(&TAccess::create))(0, true, true);
}

// Saves a grab of `w` as <name>.png when KWO_SCREEN_DIR names a folder (for looking at the screens).
inline void GrabScreen(QWidget& w, const char* name) {
    if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
        w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// What a stand-in screen saw.
struct TScreenLog {
    int Opened = 0;
    int BackdropsSeen = -1; // backdrops alive while it ran (needs the backdrop counter's function)
};

// A screen factory whose dialog closes itself with `result` as soon as its modal loop runs.
// `backdrops` (when given) is read then into log.BackdropsSeen.
inline std::function<QWidget*(QWidget*)> AnsweringScreen(TScreenLog& log, int result,
                                                         std::function<int()> backdrops = {}) {
    return [&log, result, backdrops](QWidget* owner) -> QWidget* {
        auto* dialog = new QDialog(owner);
        ++log.Opened;
        QTimer::singleShot(0, dialog, [&log, dialog, result, backdrops] {
            if (backdrops)
                log.BackdropsSeen = backdrops();
            dialog->done(result);
        });
        return dialog;
    };
}

} // namespace kwo::test
