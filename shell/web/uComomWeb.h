#pragma once
// The shared viewer: one news item fetched from the server (mode "1") or a page or local HTML file
// under a caption (any other mode). The browser inside is made when the viewer is first shown.
#include "controls/vkScreen.h"
#include "shell/web/IWebView.h"

#include <QLabel>
#include <memory>
#include <string>

namespace kwo {

class TfComomWeb : public TvkScreen {
public:
    explicit TfComomWeb(QWidget* parent = nullptr);
    ~TfComomWeb() override;

    std::string Mode;
    std::string NewsId;
    std::string Url;
    std::string Title;

    IWebView* eWeb() { return Web.get(); }
    QLabel* labSubTitle = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblName = nullptr;

    // What the first showing does; public so tests can run it without a modal loop.
    void LoadContent();

protected:
    void DoShow() override;

private:
    std::unique_ptr<IWebView> Web;
    bool Loaded = false;
};

} // namespace kwo
