// Calls one method of KWO's automation object, as a POS program or the updater would:
//   kwo-automation [--no-start] <Method> [arguments...]
// Methods and arguments: SetForceClose | SeInitData <json> [handle appHandle] |
// SetInitData <json> [handle appHandle] | RunMenu <menu id> | GetMenuList [text] |
// GetInitData [text] | SetTerminate <pid> | GetVersion.
// Each value of the answer is printed on a line of its own; a result code is followed by its name.
// Exit code 0 when the call was answered, 1 for an error answer (printed on standard error), 2 for
// a usage mistake. --no-start leaves KWO alone when it does not run (the call then fails).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <cstdio>
#include <map>
#include <string>

namespace {

struct Method {
    const char* args; // one letter per argument: s text, i integer
    int required;     // how many must be given
};

const std::map<std::string, Method> kMethods = {
    {"SetForceClose", {"", 0}}, {"SeInitData", {"sii", 1}}, {"SetInitData", {"sii", 1}},
    {"RunMenu", {"s", 1}},      {"GetMenuList", {"s", 0}},  {"GetInitData", {"s", 0}},
    {"SetTerminate", {"i", 1}}, {"GetVersion", {"", 0}},
};

const char* CodeName(qint32 code) {
    switch (static_cast<quint32>(code)) {
    case 0:
        return "OK";
    case 0x80001001u:
        return "ERR_JSON_DATA";
    case 0x80001002u:
        return "ERR_MENU_PARAM";
    case 0x80001003u:
        return "ERR_NOT_INIT";
    case 0x80001004u:
        return "ERR_MENU_NOT_FOUND";
    case 0x80001005u:
        return "ERR_MENU_ALEADY_RUNNING";
    case 0x80001006u:
        return "ERR_MENU_NOT_EXISTS";
    case 0x80001007u:
        return "ERR_MENU_CREATE_PROCESS";
    case 0x80001008u:
        return "ERR_JSON_FORMAT";
    default:
        return nullptr;
    }
}

void Print(const QVariant& value) {
    QVariant v = value;
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == QMetaType::Int) {
        qint32 code = v.toInt();
        const char* name = CodeName(code);
        std::printf("%d%s%s\n", code, name ? " " : "", name ? name : "");
    } else {
        std::printf("%s\n", v.toString().toStdString().c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int first = 1;
    bool noStart = false;
    if (argc > 1 && std::string(argv[1]) == "--no-start") {
        noStart = true;
        first = 2;
    }
    if (argc <= first || !kMethods.count(argv[first])) {
        std::fprintf(stderr, "usage: kwo-automation [--no-start] <Method> [arguments...]\nmethods:");
        for (const auto& [name, m] : kMethods)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::string name = argv[first];
    const Method& method = kMethods.at(name);
    int given = argc - first - 1;
    int wanted = static_cast<int>(std::string(method.args).size());
    if (given < method.required || given > wanted) {
        std::fprintf(stderr, "kwo-automation: %s takes %d to %d arguments\n", name.c_str(), method.required,
                     wanted);
        return 2;
    }
    QVariantList args;
    for (int i = 0; i < wanted; ++i) {
        QString text = i < given ? QString::fromLocal8Bit(argv[first + 1 + i]) : QString();
        if (method.args[i] == 'i') {
            bool ok = true;
            int value = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "kwo-automation: not a number: %s\n", argv[first + 1 + i]);
                return 2;
            }
            args << value;
        } else {
            args << text;
        }
    }

    // Registered before the bus connection exists. Qt registers the types of a call's answer when
    // its bus thread first hands one over, while this thread may be registering them too; a type
    // caught half registered is unknown to that thread for a moment, and Qt says so on standard
    // error beside the error the call ended with.
    qRegisterMetaType<QDBusMessage>();
    qRegisterMetaType<QDBusError>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "kwo-automation: no session bus\n");
        return 1;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("com.vorna.KWO"), QStringLiteral("/KWO"),
                                       QStringLiteral("com.vorna.KWO.IcoKWO"), QString::fromStdString(name));
    call.setArguments(args);
    call.setAutoStartService(!noStart);
    QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "kwo-automation: %s: %s\n", reply.errorName().toStdString().c_str(),
                     reply.errorMessage().toStdString().c_str());
        return 1;
    }
    for (const QVariant& value : reply.arguments())
        Print(value);
    return 0;
}
