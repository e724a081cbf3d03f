#include "shell/core/WindowChannel.h"

#include <QMetaObject>

namespace kwo {

TWindowChannel::TWindowChannel(QObject* parent) : QObject(parent) {}

TWindowChannel::~TWindowChannel() {
    Close();
}

bool TWindowChannel::Open(TWindowEndpoint::TLogger logger, std::string* error) {
    return Endpoint.Listen(
        [this](const TWindowMessage& m) {
            // Runs on the listener thread, which Close() joins before this object goes away.
            QMetaObject::invokeMethod(
                this, [this, m] { Q_EMIT MessageReceived(m.Msg, m.WParam, m.LParam); }, Qt::QueuedConnection);
        },
        std::move(logger), error);
}

void TWindowChannel::Close() {
    Endpoint.Close();
}

} // namespace kwo
