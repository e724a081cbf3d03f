#pragma once
// Reader programs: a file from outside (a customer workbook, a picture a user attaches) is read by a
// short-lived program of its own beside KWO, in a process whose memory and time are capped, so
// that whatever the file makes a library do stays in that process and the program goes on
// (painting, answering the POS program) while it runs.
//
// The program's side starts a reader afresh, or takes one started ahead and waiting: a fork of the
// program would start with whatever lock another of its threads held at that moment, and wait on
// it for good. The request and the answer cross one socket, the reader's standard input and
// output. The reader's side, the few steps every reader program takes, is at the end.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kwo {

// A reader program: its file beside the running executable, or the file the environment variable
// `Variable` names (the tests name the build's, or a stand-in that plays a part).
struct TReaderProgram {
    const char* Name;
    const char* Variable;
    std::string Path() const;
};

// Where a reader's answer goes as it comes, straight into the buffers it is made of. The answer is
// outside input: what its head announces is held to limits before anything is set out for it.
class IReaderAnswer {
public:
    virtual ~IReaderAnswer() = default;
    // Where the next bytes go: the rest of what the head announced, or, once all of it has come, a
    // spare room whose filling spoils the answer.
    virtual std::span<char> Room() = 0;
    // `count` bytes were put at the start of Room().
    virtual void Took(std::size_t count) = 0;
    // Everything the head announced has come, and nothing after it.
    virtual bool Whole() const = 0;
    // The answer broke its own rules (a head past the limits or out of step, bytes past its end).
    virtual bool Spoiled() const = 0;
    // Puts `bytes` in through Room() and Took(), as they would come.
    void Feed(std::string_view bytes);
};

// A reader started ahead of the file it will read, loaded and waiting, so that the reading does not
// wait for the program to load. A reading takes it over; one nobody took ends with this object.
class TReaderStandby {
public:
    TReaderStandby() = default;
    ~TReaderStandby() { Stop(); }
    TReaderStandby(const TReaderStandby&) = delete;
    TReaderStandby& operator=(const TReaderStandby&) = delete;

    // Starts `program` unless one is waiting. When none can be started, readings start their own.
    void Start(const TReaderProgram& program);
    // Ends the waiting reader, if any.
    void Stop();
    bool Waiting() const { return Child > 0; }

private:
    friend class TReaderRun;
    // Whether the reader is still waiting; one that ended (killed from outside) is let go.
    bool Alive();
    int Child = -1;
    int Channel = -1;
};

// One reading by a reader program. The reading runs on the thread that starts it and pumps or waits
// for it; only Interrupt() may come from another thread. Destroying the reading ends the reader.
class TReaderRun {
public:
    // How a reading ended.
    enum class TEnd {
        Reading,
        NotStarted, // the program could not be started
        Answered,   // a whole answer, then the end of the socket
        Spoiled,    // an answer that broke its rules, or a socket that failed
        CutOff,     // the socket's end before the whole answer: the reader ended, or was ended
        Cancelled,  // by the caller
        TimedOut,   // past the deadline
    };

    // A reading whose answer goes to `answer`, ended `deadlineMs` after it starts. With
    // `cpuSeconds`, the system ends the reader (SIGXCPU) once it has used that much processor
    // time, however busy the machine keeps it from the processor.
    TReaderRun(IReaderAnswer& answer, int deadlineMs, int cpuSeconds = 0);
    ~TReaderRun();
    TReaderRun(const TReaderRun&) = delete;
    TReaderRun& operator=(const TReaderRun&) = delete;

    // Starts `program` (or takes `standby`'s reader), sets its limits and sends it the request: the
    // length of the parts together, then each part. False, with End() saying why, when the reading
    // could not begin (not started, the reader gone, the deadline passed, interrupted).
    bool Start(const TReaderProgram& program, std::initializer_list<std::string_view> parts,
               TReaderStandby* standby = nullptr);

    // Readable whenever Pump() has something to take; -1 once the reading is over.
    int Fd() const { return Pipe; }
    // Takes what the reader has written so far without blocking; true once the reading is over.
    bool Pump();
    // Waits for the end of the reading, at most until the deadline or an Interrupt().
    void Wait();
    // Ends the reading.
    void Cancel();
    // From another thread: the reading is cancelled, and a Start() or Wait() under way returns.
    void Interrupt();
    TEnd End() const { return Ending; }
    // How a reader that cut its answer off ended: its exit code, or 128 + the signal that ended it;
    // nullopt when it was ended here.
    std::optional<int> ExitCode() const { return Code; }

private:
    bool Send(std::initializer_list<std::string_view> parts);
    bool Interrupted();
    void Finish(TEnd end);

    IReaderAnswer& Answer;
    int DeadlineMs;
    int CpuSeconds;
    long long Deadline = 0;
    int Child = -1;
    int Pipe = -1;
    int Wakeup = -1; // an eventfd Interrupt() writes to
    TEnd Ending = TEnd::Reading;
    std::optional<int> Code;
};

// ---- the reader's side ---------------------------------------------------------------------------

// The first steps of a reader program, started with the program's process id as its one argument:
// it ends with that process, and its answer has standard output to itself (whatever a library
// prints goes to standard error). Returns the descriptor the answer goes to; -1 when the program
// was not started so (the usage said on standard error).
int BeginReaderProgram(int argc, char** argv, const char* name);
// The request from the program: its length, then its bytes. False when it does not come whole (the
// program let the reader go) or is empty or longer than `maxBytes`.
bool ReadReaderRequest(int fd, std::size_t maxBytes, std::string& request);
// Caps the address space at what the process has mapped now plus `allowance`: a reading that would
// expand past it ends in failed allocations, in moments, and never in the program's memory.
void CapReaderAddressSpace(std::size_t allowance);
// Writes the whole of `data` to the answer.
void WriteReaderAnswer(int out, const void* data, std::size_t size);
// The answer is out: the program sees its end now, not once this process has been taken down, and
// nothing is left to clean up.
[[noreturn]] void EndReaderAnswer(int out);
// This process's peak resident memory, in KiB, for the answer: the program's figures count the
// reader's share of a reading too.
std::uint32_t ReaderPeakKb();

} // namespace kwo
