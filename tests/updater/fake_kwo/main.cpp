// A stand-in for KWO in the updater's tests: it owns com.vorna.KWO on the session bus, answers
// SetForceClose by ending after 500 ms as KWO does, and appends what happened to fakekwo.log in its
// own folder ("start <pid> <arguments>", "SetForceClose").
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string gLog;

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
        QTimer::singleShot(500, qApp, &QCoreApplication::quit);
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    gLog = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/fakekwo.log";
    FakeKwo object;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.registerObject("/KWO", &object, QDBusConnection::ExportAllSlots);
    const bool named = bus.registerService("com.vorna.KWO");
    std::string line = "start " + std::to_string(::getpid());
    for (int i = 1; i < argc; ++i)
        line += std::string(" ") + argv[i];
    Append(line + (named ? "" : " (no bus name)"));
    return app.exec();
}

#include "main.moc"
