#pragma once
// The reader that plays a part (tests/support/fakereader, KWO_FAKE_READER) in place of one of the
// program's reader programs while it lives: it takes the request, plays `answer` and ends as `then`
// says (exit, linger, close-and-stay, stall, spin, killed, crash).
#include "tests/support/Patience.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace kwo::test {

class TFakeReader {
public:
    // In place of the reader the environment variable `variable` names (KWO_WORKBOOK_READER,
    // KWO_PICTURE_READER); its files go in `folder` (ending in "/").
    TFakeReader(const std::string& folder, const char* variable, const std::string& answer,
                const std::string& then)
        : Variable(variable), Installed(std::getenv(variable) ? std::getenv(variable) : ""),
          PidFile(folder + "fake-reader.pid"), RequestFile(folder + "fake-reader.request") {
        const std::string answerFile = folder + "fake-reader.answer";
        std::ofstream(answerFile, std::ios::binary) << answer;
        std::remove(PidFile.c_str());
        std::remove(RequestFile.c_str());
        const char* fake = std::getenv("KWO_FAKE_READER");
        Runnable = fake && ::access(fake, X_OK) == 0;
        EXPECT_TRUE(Runnable) << "no fake reader at " << (fake ? fake : "(KWO_FAKE_READER unset)");
        ::setenv(variable, fake ? fake : "", 1);
        ::setenv("KWO_FAKE_READER_ANSWER", answerFile.c_str(), 1);
        ::setenv("KWO_FAKE_READER_THEN", then.c_str(), 1);
        ::setenv("KWO_FAKE_READER_PID", PidFile.c_str(), 1);
        ::setenv("KWO_FAKE_READER_REQUEST", RequestFile.c_str(), 1);
    }
    ~TFakeReader() {
        ::setenv(Variable, Installed.c_str(), 1);
        for (const char* name : {"KWO_FAKE_READER_ANSWER", "KWO_FAKE_READER_THEN", "KWO_FAKE_READER_PID",
                                 "KWO_FAKE_READER_REQUEST"})
            ::unsetenv(name);
    }
    TFakeReader(const TFakeReader&) = delete;
    TFakeReader& operator=(const TFakeReader&) = delete;

    // The fake's process id, once it has started.
    int Pid() const {
        int pid = 0;
        std::ifstream(PidFile) >> pid;
        return pid;
    }
    // Waits for the fake to start; false when it has not, at once when there is no fake to start.
    // The fake starts on its own: nothing of the caller's needs to run meanwhile.
    bool WaitStarted() const {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (Runnable && Pid() <= 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Runnable && Pid() > 0;
    }
    // The request the fake took, its length left out; empty before it has taken one.
    std::string Request() const {
        std::ifstream in(RequestFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    const char* Variable;
    bool Runnable = false;
    std::string Installed;
    std::string PidFile;
    std::string RequestFile;
};

} // namespace kwo::test
