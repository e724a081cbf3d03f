/*
 * Lays out two stacked terms sections, each a caption, a web view, a tick box and a full-text
 * button, with the agree and disagree buttons centred below them. Load points each view at its
 * page, and CheckTicks passes both tick states to CheckTermsTicks for the wording of what is still
 * missing. The web views are owned here through unique_ptr, and their widgets are parented to the
 * given parent.
 */
#include "shell/account/TermsAgreement.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "shell/account/uJoinVelboBiz.Model.h"

#include <QLabel>

namespace kwo {
namespace {

constexpr int kCaptionHeight = 24;
constexpr int kTickRow = 34;

} // namespace

TTermsAgreement::TTermsAgreement(TComponent* owner, QWidget* parent, QPoint at, int width, int webHeight) {
    // One section's height: a webHeight of 200 gives 24 + 200 + 34 + 8 = 266, so the second
    // section starts 266 below the first.
    const int section = kCaptionHeight + webHeight + kTickRow + 8;
    auto make = [&](int top, const char* caption, const char* tick, const char* checkName,
                    const char* termsName, int tag, const char* webName, std::unique_ptr<IWebView>& page,
                    QLabel*& label, TvkImgButton*& check, TvkImgButton*& terms) {
        label = MakeFormLabel(parent, {}, QRect(at.x(), top, width, kCaptionHeight), 14, true,
                              QString::fromUtf8(caption));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const QRect web(at.x(), top + kCaptionHeight, width, webHeight);
        page = MakeWebView(parent);
        // A view may come without a widget; then nothing is named or placed.
        if (QWidget* w = page->Widget()) {
            w->setObjectName(QString::fromLatin1(webName));
            w->setGeometry(web);
        }
        // QRect::bottom() is the last row of the web view, so the tick box starts 12 px below it
        // and the terms button 6 px below it.
        check = MakeCheckButton(owner, parent, checkName, QRect(at.x(), web.bottom() + 12, width - 120, 18),
                                std::string(" ") + tick, tag);
        terms =
            MakePictureButton(owner, parent, termsName, QRect(at.x() + width - 85, web.bottom() + 6, 85, 27),
                              "BT_S_N_85", "전문보기", -12, TColor(0x333333));
        // The terms button shares the tick's tag: 2001 for the terms, 2002 for privacy.
        terms->SetTag(tag);
    };
    make(at.y(), kTermsTitle, "이용약관에 동의합니다.", "btnCheck1", "btnTerms1", 2001, "eWebContents1", Web1,
         lblTerms1, btnCheck1, btnTerms1);
    make(at.y() + section, kPrivacyTitle, "개인정보 수집 및 이용에 동의합니다.", "btnCheck2", "btnTerms2",
         2002, "eWebContents2", Web2, lblTerms2, btnCheck2, btnTerms2);
    const int buttonsTop = at.y() + 2 * section + 8;
    // The 130 and 180 buttons and their 12 px gap are centred: a width of 600 puts the first
    // button at at.x() + 139.
    const int left = at.x() + (width - 130 - 12 - 180) / 2;
    btnAgree = MakePictureButton(owner, parent, "btnAgree", QRect(left, buttonsTop, 130, 35), "BT_M_P_130",
                                 "동의 합니다.", -14, clWhite);
    btnDisAgree = MakePictureButton(owner, parent, "btnDisAgree", QRect(left + 142, buttonsTop, 180, 35),
                                    "BT_M_N_180", "동의하지 않습니다.", -14, TColor(0x333333));
}

TTermsAgreement::~TTermsAgreement() = default;

void TTermsAgreement::Load(const std::string& termsPath, const std::string& privacyPath) {
    // Each path goes through the web view's Navigate, so a local file path turns on local file
    // access only for that view.
    Web1->Navigate(termsPath);
    Web2->Navigate(privacyPath);
}

std::string TTermsAgreement::CheckTicks() const {
    return CheckTermsTicks(btnCheck1->Downed(), btnCheck2->Downed());
}

} // namespace kwo
