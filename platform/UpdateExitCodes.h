#pragma once
// Exit codes of the update program. The program's own codes go above 255, which a process exit
// status cannot carry, so they travel mapped; every reader and writer of these codes uses this header.
namespace kwo {

inline constexpr int UPDATE_OK = 0;
inline constexpr int UPDATE_PENDING = 100;         // check mode: files are waiting to be installed
inline constexpr int UPDATE_NO_PLUGIN_CODE = 1001; // plug-in mode without a plug-in code
inline constexpr int UPDATE_CANCELLED = 1004;      // the user cancelled the download
inline constexpr int UPDATE_PLUGIN_FOLDER = 2001;  // plug-in mode: the plug-in folder was not created
inline constexpr int UPDATE_PLUGIN_FAILED = 9999;  // plug-in mode: the package was not downloaded

// Failures of update mode. Each leaves every file of the install tree as it was.
// A file of the list was not downloaded, failed its digest, or could not be put in place.
inline constexpr int UPDATE_INSTALL_FAILED = 110;
// The running KWO did not end after it was asked to close, so nothing was replaced.
inline constexpr int UPDATE_MAIN_RUNNING = 111;
// The download list was not fetched, or was refused: not signed by our key, signed for the other
// channel, older than the list installed last, or naming a file outside its folder.
inline constexpr int UPDATE_LIST_REFUSED = 112;

// The status the process ends with for one of the codes above.
constexpr int UpdateExitStatus(int code) {
    switch (code) {
    case UPDATE_NO_PLUGIN_CODE:
        return 101;
    case UPDATE_CANCELLED:
        return 104;
    case UPDATE_PLUGIN_FOLDER:
        return 201;
    case UPDATE_PLUGIN_FAILED:
        return 199;
    default:
        return code & 0xFF;
    }
}

} // namespace kwo
