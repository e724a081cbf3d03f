#pragma once
// KWO's bus name while an update is under way. Between the old KWO's end and the new one's start
// the name would have no owner, and the next call of a POS program would have the bus start a KWO
// through its service file: one that holds the old files, and ends again when its caller stops
// calling. So the updater takes the name as the old KWO lets go of it, answers every call to it
// with kUpdatingError meanwhile (the POS program calls again), and lets the new KWO, which may
// replace it, take the name over.
#include <QString>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

namespace kwo {

// The D-Bus error every call to KWO's name gets while the updater holds it.
inline constexpr char kUpdatingError[] = "com.vorna.KWO.Error.Updating";

class TBusNameHold {
public:
    TBusNameHold();
    // Gives the name up, if it is still held.
    ~TBusNameHold();
    TBusNameHold(const TBusNameHold&) = delete;
    TBusNameHold& operator=(const TBusNameHold&) = delete;

    // Asks for the name: ours at once when it is free, else as soon as its owner lets go of it
    // (the bus hands it over in the same step, so no call finds it free). False without a bus.
    bool Take();

    enum class TOwner { None, Us, Program, Other };
    // Who owns the name now: nobody, this updater, a process of our user running one of `programs`
    // (its connection in `connection`, its process in `pid`), or anyone else.
    TOwner Owner(const std::vector<std::string>& programs, QString* connection = nullptr,
                 int* pid = nullptr) const;

    // After the new KWO (process `pid`) was started: waits until another connection has taken the
    // name over, the process has ended, or `timeoutMs` have passed, then gives the name up. True
    // when it was taken over.
    bool HandOver(int pid, int timeoutMs);
    // Gives the name up and stops answering for it.
    void Release();

private:
    class TAnswerer;
    QThread AnswerThread;
    std::unique_ptr<TAnswerer> Answerer;
};

} // namespace kwo
