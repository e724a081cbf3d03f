#pragma once
// How the window waits for a server. A screen's request runs on a thread of its own while the
// window's thread goes on with its events: the window repaints, the automation object answers the
// POS program, and the cursor shows the wait. Input to every window that was there when the wait
// began is dropped, not queued, so a second click on a button does not send its request again
// once the first answer is in.
//
// What could take the waiting screen from under it (a plug-in's message that shows the home page or
// another screen, an answer of the start-up loads that logs in) goes through AfterRequestWait and
// runs once the last wait has ended.
#include "library/Lib.WebProtocol.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace kwo {

class TWindowRequestWaiter : public QObject, public IRequestWaiter {
public:
    // Waits for the requests made on the calling thread from now on, until it is destroyed.
    TWindowRequestWaiter();
    ~TWindowRequestWaiter() override;

    void Wait(const std::function<void()>& transfer, const std::function<void()>& progress,
              const std::function<void()>& cancel) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend bool RequestWaiting();
    friend void AfterRequestWait(QObject* context, std::function<void()> work);

    bool Held(QObject* watched) const;
    void Begin();
    void End();
    void RunDeferred();

    // The windows present at the start of each wait under way, innermost last.
    std::vector<std::vector<QPointer<QWidget>>> HeldWindows;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> Deferred;
};

// True while a request made on the window's thread waits for its server.
bool RequestWaiting();
// Runs `work` now, or, while a request waits, once the last wait has ended (dropped when `context`
// is gone by then).
void AfterRequestWait(QObject* context, std::function<void()> work);

} // namespace kwo
