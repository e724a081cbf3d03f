#pragma once
// An input method of the test's own, as a Korean user runs one: the ibus daemon with an engine
// (the Hangul engine by default) chosen for every field, on the test's session bus (PrivateBus)
// and listening at an address of its own, which is put into IBUS_ADDRESS (for the ibus tools) and
// an address file named by IBUS_ADDRESS_FILE (for Qt's plugin) together with QT_IM_MODULE=ibus, for
// the application the test makes afterwards. Its settings are the engine's
// defaults (the two-set keyboard, Shift+Space switching to Hangul) and it reads or writes nothing
// of the user's. Ended with the object (its engine with it), or with the test program should that
// end first.
//
//     PrivateBus bus;
//     PrivateInputMethod ime;
//     ASSERT_TRUE(ime.Ok()) << ime.Problem();
//     ... then the application
#include <string>
#include <sys/types.h>

namespace kwo::test {

class PrivateInputMethod {
public:
    explicit PrivateInputMethod(const std::string& engine = "hangul");
    ~PrivateInputMethod();
    PrivateInputMethod(const PrivateInputMethod&) = delete;
    PrivateInputMethod& operator=(const PrivateInputMethod&) = delete;

    bool Ok() const { return Failure.empty(); }
    // Why the input method is not there, with what the daemon said.
    const std::string& Problem() const { return Failure; }

private:
    pid_t Pid = 0;
    std::string Folder;
    std::string BusAddress;
    std::string Failure;
};

} // namespace kwo::test
