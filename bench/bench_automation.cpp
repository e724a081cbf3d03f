// What KWO's automation object costs under callers that do not wait for their answers: the memory
// held for calls that wait for the window's thread, and whether it comes back once they are
// answered; how long a third caller waits for GetVersion while two others flood the program
// with calls whose answers are a megabyte each; and whether SetForceClose is answered, and when the
// program ends, during that flood and behind a burst of answers queued for the bus.
//
// KWO runs from a temporary install tree on a private session bus (offscreen, without its update
// check). Its window's thread is held by tracing that one thread, so calls pile up exactly as they
// would behind a busy window. Memory is the process's resident and proportional set sizes
// (smaps_rollup): idle, with the calls held, and after they are answered.
//
// bench_automation [--kwo=PATH]... [--callers=N] [--calls=N] [--rounds=N]
//   --kwo may be given several times (for instance an older build beside this one); without it the
//   staged KWO of this build is measured. Each caller sends --calls calls of merchant data of a
//   million characters; --rounds GetVersion calls are timed during the flood.
#include "bench/BenchStats.h"
#include "tests/support/BusFlood.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ProcessLook.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ThreadHold.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using namespace kwo;
using kwo::bench::OptionValue;

namespace {

// Resident and proportional set sizes in MB.
std::pair<double, double> Memory(pid_t pid) {
    double rss = 0, pss = 0;
    test::ReadMemory(pid, &pss, &rss);
    return {rss, pss};
}

QDBusPendingCall Send(QDBusConnection bus, const QString& method, const QVariantList& args, int ms = 120000) {
    QDBusMessage msg =
        QDBusMessage::createMethodCall("com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO", method);
    msg.setArguments(args);
    msg.setAutoStartService(false);
    return bus.asyncCall(msg, ms);
}

bool Wait(QDBusPendingCall& call, int ms) {
    return QTest::qWaitFor([&] { return call.isFinished(); }, ms);
}

// Starts the KWO at `exe` (its errors to nowhere); 0 when it could not be started.
pid_t StartKwo(const std::string& exe) {
    std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>("noupdate"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t kwo = 0;
    if (::posix_spawn(&kwo, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        kwo = 0;
    posix_spawn_file_actions_destroy(&actions);
    return kwo;
}

// True once the KWO just started answers `pos`.
bool AnswersAtLast(QDBusConnection pos, const std::string& program) {
    QElapsedTimer started;
    started.start();
    for (;;) {
        QDBusPendingCall version = Send(pos, "GetVersion", {}, 2000);
        if (Wait(version, 3000) && version.reply().type() == QDBusMessage::ReplyMessage)
            return true;
        if (started.elapsed() > 60000) {
            std::fprintf(stderr, "%s did not answer\n", program.c_str());
            return false;
        }
        QTest::qWait(100);
    }
}

// The program's end as its caller sees it: whether SetForceClose was answered, when, and when the
// program had ended, from the call. True when it has.
bool ReportClose(const char* when, QDBusPendingCall& close, pid_t kwo) {
    QElapsedTimer t;
    t.start();
    Wait(close, 61000);
    const qint64 answered = t.elapsed();
    const int code = test::WaitExit(kwo, 60000);
    std::printf("  SetForceClose %s: %s after %lld ms, ended after %lld ms (%s)\n", when,
                close.reply().type() == QDBusMessage::ReplyMessage
                    ? "answered"
                    : close.reply().errorName().toStdString().c_str(),
                static_cast<long long>(answered), static_cast<long long>(t.elapsed()),
                code == -1 ? "still running" : "ended");
    return code != -1;
}

int Measure(const std::string& program, const std::string& busAddress, int callers, int calls, int rounds) {
    char pattern[] = "/tmp/kwo-bench-automation-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const fs::path root = pattern;
    fs::create_directories(root / "KWO" / "DATA");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    fs::copy_file(program, root / "KWO" / "KWO");
    // The shipped menu: GetInitData answers with the merchant data only once there is a menu.
    fs::copy_file(fs::path(KWO_PROGRAM).parent_path() / "DATA" / "menuList.cfg",
                  root / "KWO" / "DATA" / "menuList.cfg");
    ::setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("KWO_REGISTRY_DIR", (root / "reg").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    const std::string exe = (root / "KWO" / "KWO").string();
    pid_t kwo = StartKwo(exe);
    int result = 1;
    QDBusConnection pos = QDBusConnection::connectToBus(QString::fromStdString(busAddress), "bench-pos");
    [&] {
        if (!kwo || !AnswersAtLast(pos, program))
            return;
        QTest::qWait(2000);
        const auto idle = Memory(kwo);

        // Calls held behind the window's thread.
        const QString text = QStringLiteral("{\"A\":\"%1\"}").arg(QString(1000000, QLatin1Char('x')));
        test::TThreadHold window(kwo);
        if (!window.Held()) {
            std::fprintf(stderr, "%s\n", window.Error().c_str());
            return;
        }
        std::vector<QString> names;
        std::vector<QDBusPendingCall> pending;
        for (int c = 0; c < callers; ++c) {
            names.push_back(QStringLiteral("bench-burst-%1").arg(c));
            QDBusConnection bus =
                QDBusConnection::connectToBus(QString::fromStdString(busAddress), names.back());
            for (int i = 0; i < calls; ++i)
                pending.push_back(Send(bus, "SeInitData", {text, 0, 0}));
        }
        // Every call is read once a GetVersion sent after them all is answered, by each caller.
        for (const QString& name : names) {
            QDBusPendingCall after = Send(QDBusConnection(name), "GetVersion", {});
            if (!Wait(after, 120000))
                std::fprintf(stderr, "a GetVersion behind the burst was not answered\n");
        }
        int refused = 0;
        for (QDBusPendingCall& p : pending)
            refused += p.isFinished() ? 1 : 0;
        const auto held = Memory(kwo);
        window.Release();
        for (QDBusPendingCall& p : pending)
            Wait(p, 120000);
        pending.clear();
        QTest::qWait(2000);
        const auto after = Memory(kwo);
        std::printf(
            "%s\n  memory RSS / PSS MB: idle %.1f / %.1f, %d calls of 1 MB sent by %d callers (%d held, "
            "%d refused) %.1f / %.1f, answered %.1f / %.1f\n",
            program.c_str(), idle.first, idle.second, callers * calls, callers, callers * calls - refused,
            refused, held.first, held.second, after.first, after.second);
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        names.clear();

        // A third caller during a flood of large answers.
        const QString merchant = QStringLiteral("{\"USER_ID\":\"%1\",\"COMPNO\":\"1234567890\"}")
                                     .arg(QString(1000000, QLatin1Char('x')));
        QDBusPendingCall data = Send(pos, "SeInitData", {merchant, 0, 0});
        if (!Wait(data, 60000) || data.reply().arguments().value(0).toInt() != 0)
            std::fprintf(stderr, "the merchant data was not taken\n");
        {
            test::TBusFlood flood(busAddress, {"com.vorna.KWO", "/KWO", "com.vorna.KWO.IcoKWO"},
                                  {{"GetInitData", {std::string()}},
                                   {"GetMenuList", {std::string()}},
                                   {"GetVersion", {}},
                                   {"SetTerminate", {0}}},
                                  2, 1000, std::chrono::seconds(300));
            (void)QTest::qWaitFor([&] { return flood.Sent() >= 4000; }, 60000);
            std::vector<double> ms;
            int failed = 0;
            for (int i = 0; i < rounds; ++i) {
                QElapsedTimer t;
                t.start();
                QDBusPendingCall version = Send(pos, "GetVersion", {}, 60000);
                if (!Wait(version, 61000) || version.reply().type() != QDBusMessage::ReplyMessage)
                    ++failed;
                ms.push_back(static_cast<double>(t.elapsed()));
                QTest::qWait(50);
            }
            const auto flooded = Memory(kwo);
            std::printf("  GetVersion during the flood, ms: %s (%d not answered)\n",
                        bench::Spread(ms).c_str(), failed);
            std::printf("  flood: %ld sent, %ld answered, %ld refused; memory RSS / PSS MB %.1f / %.1f\n",
                        flood.Sent(), flood.Answered(), flood.Refused(), flooded.first, flooded.second);
            QDBusPendingCall close = Send(pos, "SetForceClose", {}, 60000);
            if (!ReportClose("during the flood", close, kwo))
                return;
        }

        // A fresh KWO, without merchant data, so that GetInitData answers with the text it was
        // given: four callers send 300 such calls of 100,000 characters each at once, and a
        // second later, their answers queued for the bus, SetForceClose follows.
        if (!(kwo = StartKwo(exe)) || !AnswersAtLast(pos, program))
            return;
        const QString echoed(100000, QLatin1Char('x'));
        for (int c = 0; c < 4; ++c) {
            names.push_back(QStringLiteral("bench-answers-%1").arg(c));
            QDBusConnection bus =
                QDBusConnection::connectToBus(QString::fromStdString(busAddress), names.back());
            for (int i = 0; i < 300; ++i)
                pending.push_back(Send(bus, "GetInitData", {echoed}));
        }
        QTest::qWait(1000);
        QDBusPendingCall close = Send(pos, "SetForceClose", {}, 60000);
        if (ReportClose("behind 1,200 answers of 100,000 characters", close, kwo))
            kwo = 0;
        for (QDBusPendingCall& p : pending)
            Wait(p, 60000);
        pending.clear();
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        result = 0;
    }();
    QDBusConnection::disconnectFromBus("bench-pos");
    if (kwo && test::WaitExit(kwo, 0) == -1) {
        ::kill(kwo, SIGKILL);
        test::WaitExit(kwo, 30000);
    }
    fs::remove_all(root);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    int callers = 3, calls = 11, rounds = 30;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (auto v = OptionValue(argv[i], "--kwo="); !v.empty())
            programs.push_back(fs::absolute(v).string());
        else if (auto v = OptionValue(argv[i], "--callers="); !v.empty())
            callers = std::atoi(v.c_str());
        else if (auto v = OptionValue(argv[i], "--calls="); !v.empty())
            calls = std::atoi(v.c_str());
        else if (auto v = OptionValue(argv[i], "--rounds="); !v.empty())
            rounds = std::atoi(v.c_str());
        else {
            std::fprintf(stderr, "usage: %s [--kwo=PATH]... [--callers=N] [--calls=N] [--rounds=N]\n",
                         argv[0]);
            return 2;
        }
    }
    if (programs.empty())
        programs.push_back(KWO_PROGRAM);
    QCoreApplication app(argc, argv);
    test::PrivateBus bus;
    if (!bus.Ok())
        return 1;
    std::printf("load average %s\n", bench::LoadAverage().c_str());
    int result = 0;
    for (const std::string& program : programs)
        result |= Measure(program, bus.BusAddress(), callers, calls, rounds);
    std::printf("load average %s\n", bench::LoadAverage().c_str());
    return result;
}
