#include "services/partners/uTaskSv4_MB.h"

#include "controls/vkImgButton.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"

#include <QCoreApplication>

namespace kwo {

TfTaskSv4_MB::TfTaskSv4_MB(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv4_MB", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("MEATBOX"));
    MakePartnerHeader(this, QStringLiteral("TASK"), QStringLiteral("업종별 특화서비스"),
                      QStringLiteral("MEATBOX"));
    PosData = MainWindowPosData(AParent);

    btnMenu1 = MakeMenuTab(this, this, "btnMenu1", QRect(29, 62, 180, 40), "미트박스 소개", 1, 1001);
    btnMenu2 = MakeMenuTab(this, this, "btnMenu2", QRect(209, 62, 180, 40), "회원가입/구매내역", 1, 1002);
    btnMenu3 = MakeMenuTab(this, this, "btnMenu3", QRect(389, 62, 180, 40), "이벤트상품", 1, 1003);
    // The site in a window of its own: a button apart from the three pages, in no group, so it is
    // never left down once the window is open.
    btnMenu4 = MakeMenuTab(this, this, "btnMenu4", QRect(751, 62, 180, 40), "미트박스바로가기", -1, 1004);
    btnMenu4->ButtonImg()->SetImgEnabledCode("BT_M_N_180");
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3, btnMenu4}) {
        tab->OnClick = [this, tab](TObject*) { btnMenu1Click(tab); };
    }

    eWeb = new TPartnerPage(this);
    eWeb->setObjectName(QStringLiteral("eWeb"));
    eWeb->setGeometry(29, 110, 902, 562);
}

void TfTaskSv4_MB::DoShow() {
    TvkScreen::DoShow();
    btnMenu1->SetDowned(true);
    btnMenu1Click(btnMenu1);
    Member = MeatMemberOf(ReadMerchant(PosData), SessionMetaData());
}

void TfTaskSv4_MB::btnMenu1Click(TvkImgButton* sender) {
    // The chosen page's caption is white on its dark tab; the site button stays apart from them.
    if (sender != btnMenu4)
        MarkChosenCaption({btnMenu1, btnMenu2, btnMenu3, btnMenu4}, sender);
    switch (sender->Tag()) {
    case 1001:
    case 1002:
    case 1003:
        ShowPartnerPage(sender->Tag() - 1000);
        gSession.TrCode = "3200" + std::to_string(sender->Tag() - 1000);
        break;
    case 1004:
        OpenShopWindow();
        gSession.TrCode = "32004";
        break;
    default:
        return;
    }
    QCoreApplication::processEvents();
    SendUsageLog(gSession.TrCode);
}

void TfTaskSv4_MB::ShowPartnerPage(int page) {
    eWeb->Open(MeatPageAddress(page, Member));
}

void TfTaskSv4_MB::OpenShopWindow() {
    // A window that cannot be opened shows nothing; the screen goes on.
    PartnerBrowser().OpenAppWindow(MeatPageAddress(4, Member), 0, 0, 1024, 768);
}

} // namespace kwo
