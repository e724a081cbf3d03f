#pragma once
// Driving screens in widget tests: act on a modal screen once its loop shows it, wait for a
// condition with a deadline, and stand-in screens that answer at once.
//
//     WhenShown<TfMemo>([&](TfMemo& book) { ClickOn(book.btnClose); });
//     EXPECT_EQ(OpenScreen(main, kMemoScreen), 1);     // the loop runs, the queued action answers
//
//     TScreenRegistration keep;                         // shell/ScreenRegistry.h
//     TScreenLog log;
//     RegisterScreenClass("TfNoticeList", AnsweringScreen(log, 1));
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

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
                      std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    return QTest::qWaitFor(condition, int(deadline.count()));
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
