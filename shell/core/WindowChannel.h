#pragma once
// A window handle of the shell that other processes can post to. Messages read by the listener
// thread are handed to the main thread as queued calls, so they run between other events like
// the posted messages they stand for.
#include "platform/WindowMessages.h"

#include <QObject>
#include <cstdint>
#include <string>

namespace kwo {

class TWindowChannel : public QObject {
    Q_OBJECT
public:
    explicit TWindowChannel(QObject* parent = nullptr);
    ~TWindowChannel() override;

    // Draws the handle and starts listening; `logger` hears refused posters (from the listener
    // thread, so it must be thread-safe).
    bool Open(TWindowEndpoint::TLogger logger = {}, std::string* error = nullptr);
    void Close();
    std::uint32_t Handle() const { return Endpoint.Handle(); }
    int RefusedCount() const { return Endpoint.RefusedCount(); }

Q_SIGNALS:
    void MessageReceived(quint32 msg, qint64 wParam, qint64 lParam);

private:
    TWindowEndpoint Endpoint;
};

} // namespace kwo
