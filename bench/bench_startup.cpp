// Time from process start to the main window shown, for KWO against the local service stand-in
// and, beside it, for a bare Qt program that shows one 1024x768 window. "Shown" is the moment the
// program's first showing has run: KWO opens its window handle there (a wnd-<handle> socket in the
// runtime folder); the bare program leaves a wnd-bare file at the same moment.
//
// Run from a release build: bench_startup [--benchmark_repetitions=N]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string gSelf;
fs::path gRuntime;

class TBareWindow : public QWidget {
protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/kwo");
        QDir().mkpath(folder);
        QFile marker(folder + QStringLiteral("/wnd-bare"));
        (void)marker.open(QIODevice::WriteOnly);
    }
};

int RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareWindow w;
    w.setFixedSize(1024, 768);
    w.show();
    return app.exec();
}

bool Shown() {
    DIR* d = ::opendir((gRuntime / "kwo").c_str());
    if (!d)
        return false;
    bool found = false;
    while (dirent* e = ::readdir(d))
        if (std::strncmp(e->d_name, "wnd-", 4) == 0)
            found = true;
    ::closedir(d);
    return found;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
            v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("KWO_REGISTRY_DIR=", 0) == 0)
            continue;
        env.push_back(v);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void StopAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

void MeasureStart(benchmark::State& state, const std::vector<std::string>& args) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + gRuntime.string(),
                                    "KWO_REGISTRY_DIR=" + (gRuntime / "registry").string()};
    for (auto _ : state) {
        fs::remove_all(gRuntime / "kwo");
        auto start = Clock::now();
        pid_t pid = Spawn(args, env);
        if (pid <= 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        while (!Shown()) {
            if (Clock::now() - start > std::chrono::seconds(30)) {
                StopAndReap(pid);
                state.SkipWithError("the window was not shown within 30 s");
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        StopAndReap(pid);
    }
}

void BM_BareQtWindow(benchmark::State& state) {
    MeasureStart(state, {gSelf, "--bare"});
}
void BM_KwoMainWindow(benchmark::State& state) {
    MeasureStart(state, {KWO_PROGRAM, "noupdate"});
}

BENCHMARK(BM_BareQtWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KwoMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return RunBare(argc, argv);
    gSelf = fs::canonical("/proc/self/exe").string();
    char pattern[] = "/tmp/kwo-bench-startup-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    gRuntime = pattern;
    fs::permissions(gRuntime, fs::perms::owner_all);

    // The stand-in the shipped KWO.conf points at; when the port is taken one is running already.
    pid_t standin = Spawn({KWO_STANDIN, "--port", "18080", "--fixtures", KWO_STANDIN_FIXTURES}, {});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (standin > 0)
        StopAndReap(standin);
    fs::remove_all(gRuntime);
    return 0;
}
