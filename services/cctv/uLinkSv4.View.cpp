/*
 * Connects TFLinkSv4 to TCctvViewPage. The constructor hands the page a TCctvViewHost of callbacks
 * for the assignments, the split, usage codes, the split dialog and merchant keys. The other
 * methods forward the screen's calls, turning a grade into its TCctvGradeView first.
 */
#include "services/cctv/uLinkSv4.View.h"

#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVViewPage.h"
#include "services/cctv/uLinkSv4.h"

namespace kwo {

namespace {

std::vector<TCctvAssignment> AssignmentsOfFile() {
    const TCCTVConfig& config = TCCTVConfig::Instance();
    std::vector<TCctvAssignment> assignments;
    for (int i = 0; i < config.GetSettingCount(); ++i)
        assignments.push_back({config.GetSettingPos(i), config.GetSettingChannel(i),
                               config.GetSettingCamera(i), config.GetSettingVec(i)});
    return assignments;
}

} // namespace

TLinkSv4View::TLinkSv4View(TFLinkSv4& screen, QWidget* page, ICctvViewer* viewer)
    : Screen(screen), Page(page) {
    TCctvViewHost host;
    // Each call reads CCTV.ini afresh, so assignments saved on the settings tab reach the view
    // page with no reload step.
    host.Assignments = [] { return AssignmentsOfFile(); };
    host.ScreenType = [] { return TCCTVConfig::Instance().GetScreenType(); };
    host.PostUsage = [this](const std::string& code) { Screen.SendCode(code); };
    host.OpenSplitDialog = [this] { Screen.btnSettingClick(); };
    host.Merchant = [this](const std::string& key) { return Screen.MerchantString(key); };
    FContent = new TCctvViewPage(&screen, page, std::move(host), viewer);
}

TLinkSv4View::~TLinkSv4View() = default;

void TLinkSv4View::SetViewerVisible(bool visible) {
    FContent->SetViewerShown(visible);
}

void TLinkSv4View::Prepare() {
    FContent->PrepareViewPage();
}

void TLinkSv4View::ApplyGrade(int grade) {
    FContent->ApplyGrade(CctvGradeView(grade));
}

void TLinkSv4View::ApplyScreenType(int screenType) {
    FContent->ApplyScreenType(screenType);
}

} // namespace kwo
