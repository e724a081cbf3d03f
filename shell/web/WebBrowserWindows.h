#pragma once
// Browser windows on the web engine: each page opens in a top-level window of its own, sized and
// stripped of bars as asked, and stays open after the call. Addresses that are not plain http(s)
// are never opened, and no navigation inside the window reaches another program. The engine's
// module is loaded with the first window; without it the window says so and the call gives false.
#include "shell/web/BrowserWindows.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace kwo {

class TWebBrowserWindows : public IBrowserWindows {
public:
    bool OpenPostPage(const std::string& url, const std::string& postData, int left, int top, int width,
                      int height, bool hideBars) override;
    bool OpenPage(const std::string& url) override;
    bool OpenAppWindow(const std::string& url, int left, int top, int width, int height) override;

    // The windows opened so far that are still open.
    std::vector<QWidget*> OpenWindows() const;

private:
    bool Show(const std::string& url, const std::string* postData, int left, int top, int width, int height,
              bool fixedSize);
    std::vector<QPointer<QWidget>> Windows;
};

} // namespace kwo
