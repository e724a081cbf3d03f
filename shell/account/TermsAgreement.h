#pragma once
// The two-terms agreement block the sign-up wizard's terms page and the affiliated service's terms
// dialog share: for the terms of use and for the collection and use of personal information, a
// caption, an embedded browser showing the local terms page, a tick and "전문보기" (Tag 2001 / 2002);
// under both, "동의 합니다." and "동의하지 않습니다.".
#include "shell/web/IWebView.h"

#include <QPoint>
#include <QRect>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QWidget;

namespace kwo {

class TComponent;
class TvkImgButton;

class TTermsAgreement {
public:
    // Laid out from `at`, `width` wide, each browser `webHeight` high; the browsers are made here,
    // before the screen first shows.
    TTermsAgreement(TComponent* owner, QWidget* parent, QPoint at, int width, int webHeight);
    ~TTermsAgreement();
    TTermsAgreement(const TTermsAgreement&) = delete;
    TTermsAgreement& operator=(const TTermsAgreement&) = delete;

    // Shows the two local pages (full paths).
    void Load(const std::string& termsPath, const std::string& privacyPath);
    // The first missing tick's text, "" when both are ticked.
    std::string CheckTicks() const;

    IWebView* eWebContents1() const { return Web1.get(); }
    IWebView* eWebContents2() const { return Web2.get(); }
    QLabel* lblTerms1 = nullptr;
    QLabel* lblTerms2 = nullptr;
    TvkImgButton* btnCheck1 = nullptr;
    TvkImgButton* btnCheck2 = nullptr;
    TvkImgButton* btnTerms1 = nullptr;
    TvkImgButton* btnTerms2 = nullptr;
    TvkImgButton* btnAgree = nullptr;
    TvkImgButton* btnDisAgree = nullptr;

private:
    std::unique_ptr<IWebView> Web1, Web2;
};

} // namespace kwo
