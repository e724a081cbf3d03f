/*
 * Runs the updater's check mode as a child process and reports its end once per start. Start arms
 * a single-shot limit timer. A normal exit, a crash, a failure to start or the limit's kill all
 * lead to Done, which stops the timer, runs the pending callback on UPDATE_PENDING and emits
 * Finished.
 */
#include "shell/core/UpdateCheck.h"

#include "library/Session.Modules.h"
#include "library/Session.h"
#include "platform/UpdateExitCodes.h"
#include "shell/core/ShellCore.h"

#include <QFileInfo>
#include <QStringList>

namespace kwo {

TUpdateCheck::TUpdateCheck(QObject* parent) : QObject(parent) {
    Limit.setSingleShot(true);
    connect(&Limit, &QTimer::timeout, this, [this] {
        TShellCore::Log("the update check did not end in time; it was stopped and the start goes on");
        // Killing ends in a crash exit, so the finished handler reports -1.
        Process.kill();
    });
    connect(&Process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        Done(status == QProcess::NormalExit ? exitCode : -1);
    });
    connect(&Process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start is taken here: a crashed process still emits finished, which
        // reports it.
        if (error == QProcess::FailedToStart)
            Done(-1);
    });
}

TUpdateCheck::~TUpdateCheck() {
    // A check still under way when the program ends has nobody left to report to.
    Process.disconnect(this);
    if (Process.state() != QProcess::NotRunning) {
        Process.kill();
        Process.waitForFinished(3000);
    }
}

bool TUpdateCheck::Start(std::function<void()> onPending, int limitMs) {
    const std::string updater = UpdaterPath();
    if (Running() || !QFileInfo(QString::fromStdString(updater)).isFile())
        return false;
    OnPending = std::move(onPending);
    Reported = false;
    // The check shows nothing and needs nothing from us: no input, its output goes nowhere.
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments;
    for (const std::string& a : UpdateCheckArguments())
        arguments << QString::fromStdString(a);
    Process.start(QString::fromStdString(updater), arguments);
    Limit.start(limitMs);
    return true;
}

void TUpdateCheck::Done(int code) {
    // A timeout and a finish, or an error and a finish, can both arrive; only the first counts.
    if (Reported)
        return;
    Reported = true;
    Limit.stop();
    if (code == UPDATE_PENDING && OnPending)
        OnPending();
    Q_EMIT Finished(code);
}

bool StartUpdateCheck(TUpdateCheck& check) {
    if (gSession.NoUpdate)
        return false;
    return check.Start([] {
        gSession.UpdateStarted = true;
        StartUpdater(gSession.ProgramName);
    });
}

} // namespace kwo
