#pragma once
// Browser windows for partner and affiliated-service pages. The shell only asks for a page to be
// shown; how (an embedded web engine window, an outside browser started from an argument list) is
// the implementation's business. Nothing is read back from these windows.
#include <string>

namespace kwo {

class IBrowserWindows {
public:
    virtual ~IBrowserWindows() = default;

    // Posts `postData` (already form-encoded, sent as application/x-www-form-urlencoded) to `url`
    // in a new window. Width and height 0 maximise the window; `hideBars` strips menu, address,
    // status and tool bars and fixes the size.
    virtual bool OpenPostPage(const std::string& url, const std::string& postData, int left, int top,
                              int width, int height, bool hideBars) = 0;
    // Shows `url` in a normal browser window.
    virtual bool OpenPage(const std::string& url) = 0;
    // Shows `url` in an application-mode window (no browser bars) at the given place and size.
    virtual bool OpenAppWindow(const std::string& url, int left, int top, int width, int height) = 0;
};

// True for an absolute http or https address without white space or control characters; anything
// else (other schemes, local files, a value that could smuggle arguments) is never opened.
bool IsOpenableWebAddress(const std::string& url);

} // namespace kwo
