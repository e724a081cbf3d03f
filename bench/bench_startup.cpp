// Start-up and idle memory of KWO as a user sees them, beside a bare Qt program that shows one
// 1024x768 window.
//
// Everything runs on a private Xvfb with a private session bus, against the local service stand-in
// the shipped KWO.conf points at. KWO is started as the run command starts it: from the staged
// install tree, without arguments (so with its update check). A run's time goes from the spawn to
// the first drawing the X server reports on the screen (DAMAGE on the root window, which covers
// every window on it): the first paint of the program's window, since nothing else draws there and
// Qt's windows have no server-drawn background. The programs are started in turn (bare, KWO,
// bare, ...), so a busy machine weighs on each alike.
//
// The second figure is the memory of a program that has shown its window and then sat idle for
// --idle-seconds: proportional (PSS) and resident (RSS) set sizes of its process, from smaps_rollup.
// Beside it, for KWO, the same once a notice of text alone has been opened from the main window's
// notice panel and closed again (a click on the panel's first row, then on the notice's close button,
// as a user does; the stand-in's notices are text alone), and what that left of the web engine: its
// library mapped in the program, and its helper processes with their memory.
//
// bench_startup [--runs=N] [--memory-runs=N] [--idle-seconds=S] [--kwo=PATH]...
//   --kwo may be given several times (for instance an older build beside this one); without it the
//   staged KWO of this build is measured.
#include "bench/BenchStats.h"
#include "tests/support/ProcessLook.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using kwo::bench::LoadAverage;
using kwo::bench::OptionValue;
using kwo::bench::Quantile;
using kwo::bench::Spread;
using kwo::test::ReadMemory;
using Clock = std::chrono::steady_clock;

// --- the bare program -----------------------------------------------------------------------------

class TBareWindow : public QWidget {
public:
    int PaintDelayMs = 0; // for checking the measurement itself: the first paint comes this late
protected:
    void paintEvent(QPaintEvent* event) override {
        if (PaintDelayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(PaintDelayMs));
            PaintDelayMs = 0;
        }
        QWidget::paintEvent(event);
    }
};

int RunBare(int argc, char** argv) {
    QApplication app(argc, argv);
    TBareWindow w;
    if (const char* delay = std::getenv("BENCH_BARE_PAINT_DELAY_MS"))
        w.PaintDelayMs = std::atoi(delay);
    w.setFixedSize(1024, 768);
    w.show();
    return app.exec();
}

// --- processes ------------------------------------------------------------------------------------

std::vector<std::string> gEnv; // the environment every measured program gets

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int stdoutFd = -1,
            bool ownGroup = false) {
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ownGroup) {
        // The program and whatever it starts (KWO's update check) end together.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void StopAndReap(pid_t pid, bool group = false) {
    if (pid <= 0)
        return;
    ::kill(group ? -pid : pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::vector<std::string> BaseEnvironment() {
    static const char* const dropped[] = {"DISPLAY=",         "WAYLAND_DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=",
                                          "XDG_RUNTIME_DIR=", "QT_QPA_PLATFORM=", "KWO_REGISTRY_DIR=",
                                          "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",   "XAUTHORITY="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool drop = false;
        for (const char* d : dropped)
            drop = drop || v.rfind(d, 0) == 0;
        if (!drop)
            env.push_back(v);
    }
    return env;
}

// Reads one line a child writes to the pipe (Xvfb's display number, the bus address).
std::string ReadLineFrom(int fd, int timeoutMs) {
    std::string line;
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return line;
}

// --- the screen -----------------------------------------------------------------------------------

class TScreenWatch {
public:
    bool Open(const std::string& display) {
        Conn = xcb_connect(display.c_str(), nullptr);
        if (!Conn || xcb_connection_has_error(Conn))
            return false;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(Conn, &xcb_damage_id);
        if (!ext || !ext->present)
            return false;
        DamageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(Conn, xcb_damage_query_version(Conn, 1, 1), nullptr));
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(Conn, &xcb_test_id);
        if (!test || !test->present)
            return false;
        Root = xcb_setup_roots_iterator(xcb_get_setup(Conn)).data->root;
        // Windows mapped on the screen, and every drawing on it, each as it happens.
        const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(Conn, Root, XCB_CW_EVENT_MASK, &events);
        xcb_damage_create(Conn, xcb_generate_id(Conn), Root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(Conn);
        return true;
    }
    ~TScreenWatch() {
        if (Conn)
            xcb_disconnect(Conn);
    }
    // Forgets everything reported so far (the last program's window going away).
    void Reset() {
        free(xcb_get_input_focus_reply(Conn, xcb_get_input_focus(Conn), nullptr)); // a round trip
        while (xcb_generic_event_t* e = xcb_poll_for_event(Conn))
            free(e);
    }
    // Waits for the first drawing after a window was mapped; its arrival time, or nothing. The
    // server reports in order, so drawing before the map (the screen repainted where the last
    // program's window was) never counts.
    std::optional<Clock::time_point> WaitForDrawing(std::chrono::milliseconds limit) {
        auto end = Clock::now() + limit;
        bool mapped = false;
        while (Clock::now() < end) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(Conn)) {
                const int type = e->response_type & 0x7f;
                free(e);
                if (type == XCB_MAP_NOTIFY)
                    mapped = true;
                else if (type == DamageEvent && mapped)
                    return Clock::now();
            }
            pollfd p{xcb_get_file_descriptor(Conn), POLLIN, 0};
            ::poll(&p, 1, 50);
            if (xcb_connection_has_error(Conn))
                return std::nullopt;
        }
        return std::nullopt;
    }

    struct TPlace {
        int X = 0, Y = 0;
    };
    // Where a shown top-level window of exactly `width` x `height` lies on the screen (without a
    // window manager, the program's windows are the root's children).
    std::optional<TPlace> FindWindow(int width, int height) {
        std::optional<TPlace> place;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(Conn, xcb_query_tree(Conn, Root), nullptr);
        if (!tree)
            return place;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0, n = xcb_query_tree_children_length(tree); i < n && !place; ++i) {
            xcb_get_window_attributes_reply_t* attributes =
                xcb_get_window_attributes_reply(Conn, xcb_get_window_attributes(Conn, children[i]), nullptr);
            xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(Conn, xcb_get_geometry(Conn, children[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width == width && geometry->height == height)
                place = TPlace{geometry->x, geometry->y};
            free(attributes);
            free(geometry);
        }
        free(tree);
        return place;
    }
    // Waits until such a window shows (`shown`) or none does any longer.
    std::optional<TPlace> WaitForWindow(int width, int height, bool shown, std::chrono::milliseconds limit) {
        for (auto end = Clock::now() + limit; Clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
            std::optional<TPlace> place = FindWindow(width, height);
            if (place.has_value() == shown)
                return shown ? place : TPlace{};
        }
        return std::nullopt;
    }
    // A left click at a point of the screen, as the pointer device would make it (XTEST).
    void Click(int x, int y) {
        xcb_test_fake_input(Conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, int16_t(x), int16_t(y), 0);
        xcb_test_fake_input(Conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(Conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(xcb_get_input_focus_reply(Conn, xcb_get_input_focus(Conn), nullptr)); // a round trip
    }

private:
    xcb_connection_t* Conn = nullptr;
    xcb_window_t Root = XCB_NONE;
    int DamageEvent = 0;
};

// --- figures --------------------------------------------------------------------------------------

struct TProgram {
    std::string Label;
    std::vector<std::string> Args;
    bool OpensNotice = false; // KWO: a notice is opened and closed after the idle figure
    std::vector<double> StartMs;
    std::vector<double> PssMb, RssMb;
    // After the notice: the program's memory, its engine helpers' (PSS, summed), and the runs whose
    // program had the engine's library mapped or helpers running.
    std::vector<double> NoticePssMb, NoticeRssMb, HelperPssMb;
    int NoticeRuns = 0, EngineMappedRuns = 0, HelperRuns = 0;
};

// Opens the first notice of the main window's notice panel and closes it again with its close button.
// False when a window did not come or go as it should.
bool OpenAndCloseANotice(TScreenWatch& screen) {
    using std::chrono::seconds;
    // The main window (1024 x 768) and, on it, the notice panel's first row; the notice (1000 x 634)
    // and its close button at its top right.
    const auto main = screen.WaitForWindow(1024, 768, true, seconds(5));
    if (!main) {
        std::fprintf(stderr, "the main window was not found\n");
        return false;
    }
    screen.Click(main->X + 838, main->Y + 586);
    const auto notice = screen.WaitForWindow(1000, 634, true, seconds(30));
    if (!notice) {
        std::fprintf(stderr, "no notice opened from the notice panel\n");
        return false;
    }
    // What the window shows is drawn once it maps; a second lets it settle as a reader's look would.
    std::this_thread::sleep_for(seconds(1));
    screen.Click(notice->X + 949, notice->Y + 42);
    if (!screen.WaitForWindow(1000, 634, false, seconds(30))) {
        std::fprintf(stderr, "the notice did not close\n");
        return false;
    }
    return true;
}

// The stand-in's port: the one the first measured program's KWO.conf points its service at (the
// shipped one names 18080), so a copy pointed at another port is measured beside other runs.
std::string StandInPort(const std::string& program) {
    std::ifstream conf(fs::path(program).parent_path() / "KWO.conf");
    const std::string key = "65053=http://127.0.0.1:";
    for (std::string line; std::getline(conf, line);)
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size(), line.find('/', key.size()) - key.size());
    return "18080";
}

fs::path gRuntime;

// One start: spawn, wait for the first drawing, optionally sit idle and read the memory, end it.
bool MeasureOnce(TScreenWatch& screen, TProgram& program, double idleSeconds, bool memory) {
    fs::remove_all(gRuntime / "kwo");
    screen.Reset();
    auto start = Clock::now();
    pid_t pid = Spawn(program.Args, gEnv, -1, true);
    if (pid <= 0)
        return false;
    auto drawn = screen.WaitForDrawing(std::chrono::seconds(30));
    if (!drawn) {
        StopAndReap(pid, true);
        std::fprintf(stderr, "%s: nothing was drawn within 30 s\n", program.Label.c_str());
        return false;
    }
    if (!memory) {
        program.StartMs.push_back(std::chrono::duration<double, std::milli>(*drawn - start).count());
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        double pss = 0, rss = 0;
        if (ReadMemory(pid, &pss, &rss)) {
            program.PssMb.push_back(pss);
            program.RssMb.push_back(rss);
        }
        if (program.OpensNotice) {
            if (!OpenAndCloseANotice(screen)) {
                StopAndReap(pid, true);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
            if (ReadMemory(pid, &pss, &rss)) {
                program.NoticePssMb.push_back(pss);
                program.NoticeRssMb.push_back(rss);
            }
            ++program.NoticeRuns;
            program.EngineMappedRuns += kwo::test::MapsFile(pid, "libQt6WebEngineCore");
            const std::vector<int> helpers = kwo::test::DescendantsNamed(pid, "QtWebEngineProc");
            program.HelperRuns += !helpers.empty();
            double helperPss = 0;
            for (int helper : helpers)
                if (double hp = 0, hr = 0; ReadMemory(helper, &hp, &hr))
                    helperPss += hp;
            program.HelperPssMb.push_back(helperPss);
        }
    }
    StopAndReap(pid, true);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0)
        return RunBare(argc, argv);

    int runs = 20, memoryRuns = 5;
    double idleSeconds = 10;
    std::vector<std::string> kwoPrograms;
    for (int i = 1; i < argc; ++i) {
        if (auto v = OptionValue(argv[i], "--runs="); !v.empty())
            runs = std::atoi(v.c_str());
        else if (auto v = OptionValue(argv[i], "--memory-runs="); !v.empty())
            memoryRuns = std::atoi(v.c_str());
        else if (auto v = OptionValue(argv[i], "--idle-seconds="); !v.empty())
            idleSeconds = std::atof(v.c_str());
        else if (auto v = OptionValue(argv[i], "--kwo="); !v.empty())
            kwoPrograms.push_back(fs::absolute(v).string());
        else {
            std::fprintf(stderr,
                         "usage: %s [--runs=N] [--memory-runs=N] [--idle-seconds=S] [--kwo=PATH]...\n",
                         argv[0]);
            return 2;
        }
    }
    if (kwoPrograms.empty())
        kwoPrograms.push_back(KWO_PROGRAM);

    char pattern[] = "/tmp/kwo-bench-startup-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    gRuntime = pattern;
    fs::permissions(gRuntime, fs::perms::owner_all);
    for (const char* sub : {"registry", "config", "data"})
        fs::create_directories(gRuntime / sub);
    const std::vector<std::string> base = BaseEnvironment();

    // A private X server; it writes its display number to the pipe once it listens.
    int xPipe[2];
    if (::pipe(xPipe) != 0)
        return 1;
    // -displayfd names a descriptor: the pipe becomes descriptor 3 of the server.
    pid_t xvfb =
        Spawn({"/bin/sh", "-c",
               "exec /usr/bin/Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>&1 1>/dev/null"},
              base, xPipe[1]);
    ::close(xPipe[1]);
    const std::string displayNumber = ReadLineFrom(xPipe[0], 10000);
    ::close(xPipe[0]);
    if (displayNumber.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        StopAndReap(xvfb);
        return 1;
    }
    const std::string display = ":" + displayNumber;

    // A private session bus, as the run command gives KWO one when there is none.
    int busPipe[2];
    if (::pipe(busPipe) != 0)
        return 1;
    pid_t bus =
        Spawn({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, base, busPipe[1]);
    ::close(busPipe[1]);
    const std::string busAddress = ReadLineFrom(busPipe[0], 10000);
    ::close(busPipe[0]);

    gEnv = base;
    gEnv.push_back("DISPLAY=" + display);
    gEnv.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);
    gEnv.push_back("XDG_RUNTIME_DIR=" + gRuntime.string());
    gEnv.push_back("KWO_REGISTRY_DIR=" + (gRuntime / "registry").string());
    gEnv.push_back("XDG_CONFIG_HOME=" + (gRuntime / "config").string());
    gEnv.push_back("XDG_DATA_HOME=" + (gRuntime / "data").string());

    // The stand-in the KWO.conf points at; when the port is taken one is running already.
    pid_t standin =
        Spawn({KWO_STANDIN, "--port", StandInPort(kwoPrograms[0]), "--fixtures", KWO_STANDIN_FIXTURES}, base);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    int status = 0;
    TScreenWatch screen;
    if (busAddress.empty() || !screen.Open(display)) {
        std::fprintf(stderr, "no session bus or no DAMAGE on %s\n", display.c_str());
        status = 1;
    } else {
        const std::string self = fs::canonical("/proc/self/exe").string();
        std::vector<TProgram> programs;
        programs.push_back({"bare Qt window", {self, "--bare"}, false, {}, {}, {}, {}, {}, {}, 0, 0, 0});
        for (const auto& kwo : kwoPrograms)
            programs.push_back({kwo, {kwo}, true, {}, {}, {}, {}, {}, {}, 0, 0, 0});

        std::printf("display %s, load average before: %s\n", display.c_str(), LoadAverage().c_str());
        // One start of each first, not counted: the disk cache and the font cache warm up.
        for (auto& p : programs) {
            MeasureOnce(screen, p, 0, false);
            p.StartMs.clear();
        }
        for (int i = 0; i < runs && status == 0; ++i)
            for (auto& p : programs)
                if (!MeasureOnce(screen, p, 0, false))
                    status = 1;
        for (int i = 0; i < memoryRuns && status == 0; ++i)
            for (auto& p : programs)
                if (!MeasureOnce(screen, p, idleSeconds, true))
                    status = 1;
        std::printf("load average after: %s\n\n", LoadAverage().c_str());

        const double bareStart = Quantile(programs[0].StartMs, 0.5);
        const double barePss = Quantile(programs[0].PssMb, 0.5);
        const double bareRss = Quantile(programs[0].RssMb, 0.5);
        for (const auto& p : programs) {
            std::printf("%s\n", p.Label.c_str());
            std::printf("  start to first paint, ms: %s\n", Spread(p.StartMs).c_str());
            std::printf("  idle PSS after %.0f s, MB:  %s\n", idleSeconds, Spread(p.PssMb).c_str());
            std::printf("  idle RSS after %.0f s, MB:  %s\n", idleSeconds, Spread(p.RssMb).c_str());
            if (&p != &programs[0] && bareStart > 0 && barePss > 0 && bareRss > 0)
                std::printf("  ratio to the bare window (medians): start %.2fx, PSS %.2fx, RSS %.2fx\n",
                            Quantile(p.StartMs, 0.5) / bareStart, Quantile(p.PssMb, 0.5) / barePss,
                            Quantile(p.RssMb, 0.5) / bareRss);
            if (p.NoticeRuns == 0)
                continue;
            std::printf("  a text-only notice opened and closed, then idle %.0f s:\n", idleSeconds);
            std::printf("    PSS, MB:  %s\n", Spread(p.NoticePssMb).c_str());
            std::printf("    RSS, MB:  %s\n", Spread(p.NoticeRssMb).c_str());
            std::printf("    beside the idle figure (medians): PSS %+.1f MB, RSS %+.1f MB\n",
                        Quantile(p.NoticePssMb, 0.5) - Quantile(p.PssMb, 0.5),
                        Quantile(p.NoticeRssMb, 0.5) - Quantile(p.RssMb, 0.5));
            std::printf("    web engine library mapped after it in %d of %d runs; helper processes in %d "
                        "(their PSS, MB: %s)\n",
                        p.EngineMappedRuns, p.NoticeRuns, p.HelperRuns, Spread(p.HelperPssMb).c_str());
        }
    }

    StopAndReap(standin);
    StopAndReap(bus);
    StopAndReap(xvfb);
    fs::remove_all(gRuntime);
    return status;
}
