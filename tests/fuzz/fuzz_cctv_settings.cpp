// The CCTV settings file (DATA/CCTV.ini), whatever it holds: read, its split and every assignment
// listed, the POS picker filled from them, then an assignment added and the first deleted, each
// saved and read back.
#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVView.Model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder is made once per process with a unique name and reused by every run; without it
    // nothing below can work, so the run aborts.
    static const std::filesystem::path dir = [] {
        char pattern[] = "/tmp/fuzz_cctv_settings.XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::filesystem::path(made);
    }();
    const std::filesystem::path file = dir / "CCTV.ini";
    std::error_code ec;
    // Empties the folder so each input starts from its own bytes alone; errors land in ec and are
    // ignored.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    {
        // The inner scope closes the stream, so the bytes are written out before TCCTVConfig opens
        // the file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kwo::TCCTVConfig config(file.string());
    (void)config.GetScreenType();
    std::vector<kwo::TCctvAssignment> assignments;
    const int count = config.GetSettingCount();
    // The cap of 10000 keeps a huge claimed count from making one run take too long.
    for (int i = 0; i < count && i < 10000; ++i)
        assignments.push_back({config.GetSettingPos(i), config.GetSettingChannel(i),
                               config.GetSettingCamera(i), config.GetSettingVec(i)});
    (void)kwo::PosItems(assignments);
    // front() on an empty vector is undefined, hence the check.
    if (!assignments.empty())
        (void)kwo::FirstAssignmentOf(assignments, assignments.front().Pos);
    // An added assignment must be seen by a fresh reader of the same file.
    if (config.AddSetting("1", "2", "3", "4")) {
        kwo::TCCTVConfig again(file.string());
        if (again.GetSettingCount() < 1)
            __builtin_trap();
    }
    (void)config.DeleteSettingsOfVec("4");
    (void)config.DeleteSetting(0);
    // Whatever the file held, the screen type that is set must read back.
    config.SetScreenType(kwo::st2x2);
    kwo::TCCTVConfig last(file.string());
    if (last.GetScreenType() != kwo::st2x2)
        __builtin_trap();
    return 0;
}
