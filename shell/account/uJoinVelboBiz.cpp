/*
 * Drives the two-use terms dialog. The constructor wires the close and Disagree buttons, the Agree
 * button and the two page buttons of the shared terms block, and installs default page and number
 * prompts that a test may replace. DoShow titles the dialog and loads the pages for the mode.
 * Agreeing first checks the ticks, then either answers 1 for the re-agreement or runs the member
 * check and the sign-up. Each path ends the dialog only when its last step succeeds.
 */
#include "shell/account/uJoinVelboBiz.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "shell/account/uJoinVelboBiz.Model.h"
#include "shell/account/uJoinVelboBizInput.h"
#include "shell/web/uComomWeb.h"

#include <QLabel>

namespace kwo {

TfJoinVelboBiz::TfJoinVelboBiz(TComponent* AOwner, QWidget* AParent, const TJoinVelboBizArgs& args)
    : TvkScreen(AOwner, AParent, "fJoinVelboBiz", QSize(985, 644)), Member(args),
      Terms(this, this, QPoint(32, 70), 921, 170) {
    TLoadingScope loading(this);
    vkImage1 = new TvkImage(this, this);
    vkImage1->SetName("vkImage1");
    vkImage1->SetBounds(0, 0, 985, 644);
    vkImage1->Picture()->SetImageCode("pop_agree");
    vkImage1->lower();
    // The title sits in the picture's header band.
    lblTitle = MakeColorLabel(this, QStringLiteral("lblTitle"), QRect(14, 0, 700, 42), 17, true,
                              QColor(0x1d, 0x2a, 0x44));
    vkImgButton1 = MakePictureButton(this, this, "vkImgButton1", QRect(945, 6, 30, 30), "header_close");
    // The close button and Disagree both answer 2, and when the screen is shown modelessly the
    // click also hides it.
    vkImgButton1->SetModalResult(2);
    Terms.btnDisAgree->SetModalResult(2);
    for (TvkImgButton* close : {vkImgButton1, Terms.btnDisAgree})
        close->OnClick = [this](TObject*) {
            if (!IsModal())
                hide();
        };
    Terms.btnAgree->OnClick = [this](TObject*) { btnAgreeClick(); };
    for (TvkImgButton* terms : {Terms.btnTerms1, Terms.btnTerms2})
        terms->OnClick = [this, terms](TObject*) { btnTermsClick(terms->Tag()); };

    OpenTermsPage = [this](const std::string& path, const std::string& title) {
        TfComomWeb viewer(this);
        viewer.Mode = "2";
        viewer.Url = path;
        viewer.Title = title;
        viewer.ShowModal();
    };
    // Any answer but 1 from the input (closed, or the screen not opened) comes back as an empty
    // number, and CheckMember sends nothing for an empty number.
    AskCustomerNo = [this]() {
        TCustomerNoResult typed;
        if (OpenScreen(this, kJoinVelboBizInputScreen, {}, &typed) != 1)
            return std::string();
        return typed.CustomerNo;
    };
}

void TfJoinVelboBiz::DoShow() {
    TvkScreen::DoShow();
    lblTitle->setText(QString::fromStdString(VelboTermsPages(Member.Mode).Title));
    Terms.Load(PagePath(2001), PagePath(2002));
}

std::string TfJoinVelboBiz::PagePath(int tag) const {
    const TVelboTermsPages pages = VelboTermsPages(Member.Mode);
    // Tag 2001 picks the terms file and every other tag the privacy file, so btnTermsClick filters
    // the tags before calling here.
    return gSession.DataDir + (tag == 2001 ? pages.Terms : pages.Privacy);
}

void TfJoinVelboBiz::btnTermsClick(int tag) {
    if ((tag != 2001 && tag != 2002) || !OpenTermsPage)
        return;
    OpenTermsPage(PagePath(tag), tag == 2001 ? kTermsTitle : kPrivacyTitle);
}

void TfJoinVelboBiz::btnAgreeClick() {
    // The text of the first unticked box is shown, and nothing is sent.
    if (const std::string refused = Terms.CheckTicks(); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    // Mode "2" ends here with 1 and never calls the service.
    if (IsTermsReagreement(Member.Mode)) {
        SetModalResult(1);
        if (!IsModal())
            hide();
        return;
    }
    CheckMember();
}

void TfJoinVelboBiz::CheckMember() {
    // A reply the reader cannot take raises out of this method. NoSignUp falls through both
    // branches and leaves the dialog open.
    const TVelboMemberNumber number =
        ReadVelboMemberCheck(Call(kVelboMemberCheckService, BuildVelboMemberCheckRequest(Member), {}));
    if (number.Kind == TVelboMemberNumber::FromReply) {
        SignUp(number.MembId);
    } else if (number.Kind == TVelboMemberNumber::MustType && AskCustomerNo) {
        // Closing the input sends nothing; the terms stay ticked for another try.
        if (const std::string typed = AskCustomerNo(); !typed.empty())
            SignUp(typed);
    }
}

void TfJoinVelboBiz::SignUp(const std::string& membId) {
    // A refused sign-up keeps the dialog open with the ticks set, so another Agree repeats the
    // member check before sending again.
    if (!RunVelboSignUp(Call, Member, membId, gSession))
        return;
    SetModalResult(1);
    if (!IsModal())
        hide();
}

} // namespace kwo
