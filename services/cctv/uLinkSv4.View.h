#pragma once
// The view tab ("CCTV 보기", page 3 of TFLinkSv4): the recorder's live and recorded video in the
// viewer. The screen owns one TLinkSv4View and calls it at the points below; everything of the tab
// itself (its panels, drop-downs and the viewer) lives in this unit.
class QWidget;

namespace kwo {

class ICctvViewer;
class TCctvViewPage;
class TFLinkSv4;

class TLinkSv4View {
public:
    // Builds the tab's controls on `page` (pgcMain's page 3), driving `viewer` (a child of the
    // page; null makes the installed one).
    TLinkSv4View(TFLinkSv4& screen, QWidget* page, ICctvViewer* viewer = nullptr);
    ~TLinkSv4View();
    TLinkSv4View(const TLinkSv4View&) = delete;
    TLinkSv4View& operator=(const TLinkSv4View&) = delete;

    // The viewer's visibility property: off at every tab change, on for the view tab.
    void SetViewerVisible(bool visible);
    // The view tab was chosen: prepare the page.
    void Prepare();
    // The merchant's CCTV grade (0 for an empty one): the date panel, the POS panel and
    // "결제화면 보기".
    void ApplyGrade(int grade);
    // A new split was saved in CCTV.ini (0-3; another value leaves the viewer as it is).
    void ApplyScreenType(int screenType);

    // The tab's controls and handlers.
    TCctvViewPage& Content() { return *FContent; }

private:
    TFLinkSv4& Screen;
    [[maybe_unused]] QWidget* Page;
    TCctvViewPage* FContent = nullptr; // a child of the page
};

} // namespace kwo
