#include "services/uLinkSv4.View.h"

#include "services/uLinkSv4.h"

namespace kwo {

// The tab is an empty page until its viewer lands.
TLinkSv4View::TLinkSv4View(TFLinkSv4& screen, QWidget* page) : Screen(screen), Page(page) {}

TLinkSv4View::~TLinkSv4View() = default;

void TLinkSv4View::SetViewerVisible(bool) {}

void TLinkSv4View::Prepare() {}

void TLinkSv4View::ApplyGrade(int) {}

void TLinkSv4View::ApplyScreenType(int) {}

} // namespace kwo
