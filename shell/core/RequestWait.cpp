/*
 * Keeps the program's windows from taking input while a server request runs on a worker thread.
 * Wait runs the transfer there and spins a nested event loop that calls progress every 50 ms. Each
 * nested wait snapshots the current top-level windows, and an application-wide event filter drops
 * user input aimed at any of them. Work queued through AfterRequestWait while a wait is held runs
 * once the outermost wait ends, on a zero timer.
 */
#include "shell/core/RequestWait.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

namespace kwo {

namespace {

// Points at the most recently constructed waiter. A destructor clears it only if it still points
// there, so destroying an older waiter leaves a newer one in place.
TWindowRequestWaiter* gInstalled = nullptr;

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

TWindowRequestWaiter::TWindowRequestWaiter() {
    gInstalled = this;
    SetRequestWaiter(this);
}

TWindowRequestWaiter::~TWindowRequestWaiter() {
    SetRequestWaiter(nullptr);
    if (gInstalled == this)
        gInstalled = nullptr;
    // The filter is installed only while a level is held, so it is removed here if destruction
    // happens mid-wait.
    if (!HeldWindows.empty())
        qApp->removeEventFilter(this);
}

bool RequestWaiting() {
    return gInstalled && !gInstalled->HeldWindows.empty();
}

void AfterRequestWait(QObject* context, std::function<void()> work) {
    if (!RequestWaiting()) {
        work();
        return;
    }
    gInstalled->Deferred.emplace_back(context, std::move(work));
}

void TWindowRequestWaiter::Wait(const std::function<void()>& transfer, const std::function<void()>& progress,
                                const std::function<void()>& cancel) {
    // Atomic because the worker writes it while this thread reads it once the loop has left.
    std::atomic<bool> done{false};
    QEventLoop loop;
    QTimer pump;
    pump.setInterval(50);
    connect(&pump, &QTimer::timeout, this, [&progress] { progress(); });
    // Pairs Begin with End on every exit from Wait, so nesting levels never leak.
    struct THold {
        TWindowRequestWaiter& Waiter;
        explicit THold(TWindowRequestWaiter& w) : Waiter(w) { Waiter.Begin(); }
        ~THold() { Waiter.End(); }
    } hold(*this);

    std::thread worker([&] {
        transfer();
        done = true;
        // Queued, so the quit reaches the loop on its own thread.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    pump.start();
    // Leaves early only when the application is ending: the transfer is broken off then, and
    // waited for, since it works on the caller's objects.
    loop.exec();
    if (!done)
        cancel();
    // The worker's lambda refers to this frame's locals, so it must finish before they go.
    worker.join();
}

void TWindowRequestWaiter::Begin() {
    // Only the outermost level installs the filter and the wait cursor, so nested waits push one
    // override cursor in all.
    if (HeldWindows.empty()) {
        qApp->installEventFilter(this);
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // A window opened after this snapshot is not held and still takes input.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.emplace_back(w);
    HeldWindows.push_back(std::move(windows));
}

void TWindowRequestWaiter::End() {
    HeldWindows.pop_back();
    if (!HeldWindows.empty())
        return;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    // Deferred work runs after End's caller has unwound, not inside it.
    if (!Deferred.empty())
        QTimer::singleShot(0, this, [this] { RunDeferred(); });
}

void TWindowRequestWaiter::RunDeferred() {
    // What runs may wait on a server again and defer more; that is left for the next round.
    auto work = std::move(Deferred);
    // Leaves the moved-from vector empty before new work is added to it.
    Deferred.clear();
    for (std::size_t i = 0; i < work.size(); ++i) {
        // If a wait is in progress again, this job and the rest go back to the front of Deferred
        // in their order, ahead of anything deferred meanwhile.
        if (RequestWaiting()) {
            Deferred.insert(Deferred.begin(), work.begin() + static_cast<std::ptrdiff_t>(i), work.end());
            return;
        }
        auto& [context, job] = work[i];
        // Work whose context has been destroyed is dropped.
        if (context)
            job();
    }
}

bool TWindowRequestWaiter::Held(QObject* watched) const {
    QWidget* window = nullptr;
    if (watched->isWidgetType())
        window = static_cast<QWidget*>(watched)->window();
    // Checks every nesting level and skips windows destroyed since their snapshot. A widget
    // matches through its top-level window, and a QWindow through a held widget's window handle.
    for (const auto& level : HeldWindows)
        for (const QPointer<QWidget>& held : level) {
            if (!held)
                continue;
            if (held == window || (watched->isWindowType() && held->windowHandle() == watched))
                return true;
        }
    return false;
}

bool TWindowRequestWaiter::eventFilter(QObject* watched, QEvent* event) {
    // The window's close button too (closing would end the screen that waits), but not a close
    // the program itself asks for.
    const bool input = IsInput(event->type()) || (event->type() == QEvent::Close && event->spontaneous());
    if (input && Held(watched)) {
        // Returning true stops delivery, so the held window never sees the input.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kwo
