#pragma once
// The update check of a start, beside the event loop: the updater runs in its check mode while the
// window shows and works. When it reports files waiting (100), the updater is started again in its
// update mode, which closes this program and starts it anew. A check that hangs is ended after its
// time limit and counts as "no update".
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <functional>

namespace kwo {

class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultLimitMs = 60000;

    explicit TUpdateCheck(QObject* parent = nullptr);
    ~TUpdateCheck() override;

    // Starts the updater beside the program folder in check mode; false (and nothing runs) when
    // there is no updater. `onPending` runs when the check reports an update waiting.
    bool Start(std::function<void()> onPending, int limitMs = kDefaultLimitMs);
    bool Running() const { return Process.state() != QProcess::NotRunning; }

Q_SIGNALS:
    // The check ended: its exit code, or -1 when it crashed, could not run or was ended at the limit.
    void Finished(int code);

private:
    void Done(int code);

    QProcess Process;
    QTimer Limit;
    std::function<void()> OnPending;
    bool Reported = false;
};

// What a start does once the window shows: the check unless "noupdate" was given; an update waiting
// sets gSession.UpdateStarted and starts the updater in update mode for gSession.ProgramName.
// False when no check was started.
bool StartUpdateCheck(TUpdateCheck& check);

} // namespace kwo
