/*
 * Shows the partner food mall. When the screen shows, it fetches the merchant's mall log-on text
 * by USER_ID and posts it to the mall's log-on page inside the screen. The two buttons post the
 * same text to that page in a browser window instead. MallData carries the last reply from the
 * show to the buttons, so the fetch comes before any window.
 */
#include "services/partners/uTaskSv4_PM.h"

#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"
#include "shell/web/PartnerMall.h"

#include <QScreen>

namespace kwo {

TfTaskSv4_PM::TfTaskSv4_PM(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fTaskSv4_PM", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("POSMALL"));
    MakePartnerHeader(this, QStringLiteral("TASK"), QStringLiteral("업종별 특화서비스"),
                      QStringLiteral("POSMALL"));
    PosData = MainWindowPosData(AParent);

    Btn_Ex1 = new QPushButton(QStringLiteral("1024*768 Explore"), this);
    Btn_Ex1->setObjectName(QStringLiteral("Btn_Ex1"));
    Btn_Ex1->setGeometry(580, 12, 140, 28);
    Btn_Ex1_1 = new QPushButton(QStringLiteral("FullSize Explore"), this);
    Btn_Ex1_1->setObjectName(QStringLiteral("Btn_Ex1_1"));
    Btn_Ex1_1->setGeometry(728, 12, 140, 28);
    connect(Btn_Ex1, &QPushButton::clicked, this, [this] { OpenMallWindow(false); });
    connect(Btn_Ex1_1, &QPushButton::clicked, this, [this] { OpenMallWindow(true); });

    eWeb = new TPartnerPage(this);
    eWeb->setObjectName(QStringLiteral("eWeb"));
    eWeb->setGeometry(0, 58, 960, 622);
}

void TfTaskSv4_PM::DoShow() {
    TvkScreen::DoShow();
    LoadMallData();
}

void TfTaskSv4_PM::LoadMallData() {
    std::optional<std::string> data = FetchMallData(ReadMerchant(PosData).GetString("USER_ID"));
    // A failed fetch leaves the page and MallData as they were, so the window buttons still post
    // the earlier text.
    if (!data)
        return;
    MallData = *data;
    PostToMallPage(MallData);
}

void TfTaskSv4_PM::PostToMallPage(const std::string& mallData) {
    const std::string post = MallPostText(mallData);
    eWeb->Open(ResourceString(IDS_URL_MALL_LOGIN), &post);
}

void TfTaskSv4_PM::OpenMallWindow(bool fullSize) {
    QSize size(1024, 768);
    // Before the screen is placed on a display, screen() is null, so the primary display's full
    // size is used instead.
    if (fullSize)
        size = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry().size();
    // A window that cannot be opened shows nothing, as the screen never reported it.
    PartnerBrowser().OpenPostPage(ResourceString(IDS_URL_MALL_LOGIN), MallPostText(MallData), 0, 0,
                                  size.width(), size.height(), !fullSize);
}

} // namespace kwo
