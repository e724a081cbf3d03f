#pragma once
// Requests that run on threads of their own while the window works: the start-up loads and the
// panels' reloads, so a slow or dead server never holds the window. Each request has a client of
// its own; its answer is handed over in the owner's thread. Ending the owner breaks off whatever is
// still under way and waits only for that.
#include <QObject>
#include <functional>
#include <list>
#include <memory>
#include <string>

namespace kwo {

class TBackgroundRequests : public QObject {
public:
    struct TAnswer {
        bool Ok = false;  // a 2xx status whose whole body arrived
        std::string Text; // the body as received
    };
    using TOnAnswer = std::function<void(const TAnswer&)>;

    explicit TBackgroundRequests(QObject* parent = nullptr);
    ~TBackgroundRequests() override;

    // POSTs `body` to `url`, giving up after `timeoutMs`; `onAnswer` runs afterwards in this
    // object's thread, unless the object has gone. What it raises is logged and goes no further.
    void Post(std::string url, std::string body, int timeoutMs, TOnAnswer onAnswer);
    // Requests not yet answered.
    std::size_t Pending() const { return Jobs.size(); }

    // The one set of requests belonging to `owner` (made on first use, freed with it).
    static TBackgroundRequests& Of(QObject& owner);

private:
    struct TJob;
    void Deliver(const std::shared_ptr<TJob>& job);
    std::list<std::shared_ptr<TJob>> Jobs;
};

} // namespace kwo
