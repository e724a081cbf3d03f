#pragma once
// The view tab of the CCTV screen ("CCTV 보기"): live video of one registered recorder, its
// recorded video from a chosen date and time, the cameras of one POS terminal, and the seconds
// around a card sale picked in the sale list. The page drives an ICctvViewer and keeps the
// recorder list of its last preparation; the screen that holds it says where the assignments, the
// screen split, the merchant's numbers and the usage log come from (TCctvViewHost).
#include "services/cctv/CctvViewer.h"
#include "services/cctv/uCCTVView.Model.h"
#include "services/cctv/uLinkSv4.Model.h"

#include "controls/vkDatePickers.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFrame;

namespace kwo {

class TComponent;

// What the page takes from the screen that holds it.
struct TCctvViewHost {
    // The per-POS camera assignments of the CCTV settings file, in file order.
    std::function<std::vector<TCctvAssignment>()> Assignments = [] { return std::vector<TCctvAssignment>{}; };
    // The stored screen type (-1 when none).
    std::function<int()> ScreenType = [] { return -1; };
    // Reports a usage code.
    std::function<void(const std::string& code)> PostUsage = [](const std::string&) {};
    // Opens the split dialog (a saved split comes back through ApplyScreenType).
    std::function<void()> OpenSplitDialog = [] {};
    // USER_ID, COMPNO and COMPIDX of the merchant data.
    std::function<std::string(const std::string& key)> Merchant = [](const std::string&) {
        return std::string();
    };
};

class TCctvViewPage : public QWidget {
public:
    // `viewer`: the viewer to drive (a child of the page); null makes the installed one.
    TCctvViewPage(TComponent* owner, QWidget* parent, TCctvViewHost host, ICctvViewer* viewer = nullptr);
    ~TCctvViewPage() override;

    // Shows the panels the merchant's CCTV grade allows.
    void ApplyGrade(const TCctvGradeView& grade);
    // A new split was saved (0-3; another value leaves the viewer as it is).
    void ApplyScreenType(int screenType);

    // The view tab was chosen: pickers, POS list, viewer reset and the recorder list, unless live
    // video runs.
    void PrepareViewPage();
    void ConnectRecorder(int recorderIndex, const std::string& posFilter, const std::string& layoutMode);
    // The view tab is chosen (true) or another tab (false).
    void SetViewerShown(bool shown);

    void btnStartVideoClick();
    // Presses "▶ 재생" (playing) or "■ 정지", the pressed one's caption in white.
    void SetPlaying(bool playing);
    void btnPauseVideoClick();
    void btnViewVideoClick();
    void popItemSerialSelectValue(int index);
    void btnSetPosClick();
    void btnSetTotalPosClick();
    void btnSaleListClick();
    void btnSettingClick();

    const std::vector<TCctvRecorder>& Recorders() const { return FRecorders; }

    // The date pickers refill the day list on a year or month choice (the shared date picker).
    QFrame* pnlCCTVDateSettings = nullptr;
    TvkPopupGrid* btnResYear = nullptr;
    TvkPopupGrid* btnResMonth = nullptr;
    TvkPopupGrid* btnResDay = nullptr;
    TvkPopupGrid* btnResHour = nullptr;
    TvkPopupGrid* btnResTime = nullptr;
    TvkImgButton* btnViewVideo = nullptr;
    QFrame* pnlCCTVPosSettings = nullptr;
    TvkPopupGrid* btnResPosNo = nullptr;
    TvkImgButton* btnSetPos = nullptr;
    TvkImgButton* btnSetTotalPos = nullptr;
    TvkPopupGrid* popItemSerial = nullptr;
    TvkImgButton* btnStartVideo = nullptr;
    TvkImgButton* btnPauseVideo = nullptr;
    TvkImgButton* btnSetting = nullptr;
    TvkImgButton* btnSaleList = nullptr;
    ICctvViewer* Viewer = nullptr;

private:
    void SetViewVideo(bool down);
    int SerialIndex() const; // the recorder shown in popItemSerial, 0 when none matches
    bool HaveRecorders() const { return !FRecorders.empty(); }

    TCctvViewHost FHost;
    std::unique_ptr<TDatePicker> FDate;
    std::unique_ptr<TCctvViewControl> FControl;
    std::vector<TCctvRecorder> FRecorders;
};

} // namespace kwo
