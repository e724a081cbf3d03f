// A stand-in for KWO in the updater's tests: it owns com.vorna.KWO on the session bus, answers
// SetForceClose by ending after 500 ms as KWO does (plus FAKE_KWO_LINGER_MS, for a slow end), and
// appends what happened to fakekwo.log in its own folder ("start <pid> <arguments>",
// "SetForceClose", and at its end "end a.txt=<what a.txt in its folder held then>").
// FAKE_KWO_START_DELAY_MS holds it back that long before anything, as a busy machine may.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QTimer>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string gLog;
std::string gFolder;

void Append(const std::string& line) {
    if (FILE* f = std::fopen(gLog.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

class FakeKwo : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.vorna.KWO.IcoKWO")
public Q_SLOTS:
    int SetForceClose() {
        Append("SetForceClose");
        const char* linger = std::getenv("FAKE_KWO_LINGER_MS");
        QTimer::singleShot(500 + (linger ? std::atoi(linger) : 0), qApp, [] {
            // What the program's files were up to its last moment.
            std::ifstream in(gFolder + "/a.txt", std::ios::binary);
            Append("end a.txt=" + std::string(std::istreambuf_iterator<char>(in), {}));
            QCoreApplication::quit();
        });
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (const char* delay = std::getenv("FAKE_KWO_START_DELAY_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(delay)));
    QCoreApplication app(argc, argv);
    gFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    gLog = gFolder + "/fakekwo.log";
    FakeKwo object;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject("/KWO", &object, QDBusConnection::ExportAllSlots);
    // As KWO does: the name is taken over from an updater that holds it for us.
    const bool named =
        bus.interface()
            ->registerService("com.vorna.KWO", QDBusConnectionInterface::ReplaceExistingService,
                              QDBusConnectionInterface::DontAllowReplacement)
            .value() == QDBusConnectionInterface::ServiceRegistered;
    std::string line = "start " + std::to_string(::getpid());
    for (int i = 1; i < argc; ++i)
        line += std::string(" ") + argv[i];
    Append(line + (named ? "" : " (no bus name)"));
    return app.exec();
}

#include "main.moc"
