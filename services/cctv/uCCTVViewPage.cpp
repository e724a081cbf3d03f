/*
 * Builds the CCTV view tab's widgets and wires each button to a handler that drives the viewer
 * only through TCctvViewControl, so a refused viewer call throws ECctvViewerError and ends that
 * handler. PrepareViewPage resets the pickers, the POS list and the viewer, and reloads FRecorders
 * together with the recorder picker from the recorder list service. Every other handler reads
 * FRecorders and shows the no-recorder message when it is empty. A typical handler stops playback
 * and live video, connects one recorder through ConnectRecorder, then starts live or recorded
 * video and redraws. The pressed state of the play/stop pair is read back as "live video runs".
 */
#include "services/cctv/uCCTVViewPage.h"

#include "services/cctv/uCCTVSaleList.h"

#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.DateRange.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "shell/account/AccountInputs.h"
#include "shell/core/ScreenRegistry.h"

#include <QFrame>
#include <cstdio>

namespace kwo {

namespace {

constexpr TColor kCaptionColour = TColor(0x333333);
constexpr int kColumnWidth = 192;
// The viewer sits right of the 192-pixel control column and ends inside the 912x556 page
// (199+709=908, 4+535=539).
const QRect kViewerPlace(199, 4, 709, 535);

// Zero-padded two-digit numbers 0 to count-1, each followed by `suffix`; Numbered(24, "시") gives
// "00시" to "23시", which match the "00시" and "00분" presets below.
std::vector<std::string> Numbered(int count, const char* suffix) {
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i) {
        char item[16];
        std::snprintf(item, sizeof item, "%.2d", i);
        items.push_back(item + std::string(suffix));
    }
    return items;
}

QFrame* MakePanel(QWidget* parent, const QString& name, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    // The selector names the panel's object, so the background and border apply to the panel and
    // not to the labels and pickers inside it.
    panel->setStyleSheet(QStringLiteral("#%1 { background: #f4f5f7; border: 1px solid #e4e7eb; }").arg(name));
    return panel;
}

TvkImgButton* MakeWideButton(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                             const std::string& picture, const std::string& caption) {
    // Every wide button shares the caption size -13 and the dark caption colour; buttons that must
    // read white are recoloured afterwards.
    TvkImgButton* button =
        MakeFixedPictureButton(owner, parent, name, place, picture, caption, -13, kCaptionColour);
    return button;
}

} // namespace

TCctvViewPage::TCctvViewPage(TComponent* owner, QWidget* parent, TCctvViewHost host, ICctvViewer* viewer)
    : QWidget(parent), FHost(std::move(host)) {
    setObjectName(QStringLiteral("tsCCTVView"));
    resize(912, 556);

    // Recorded video from a chosen date and time.
    pnlCCTVDateSettings =
        MakePanel(this, QStringLiteral("pnlCCTVDateSettings"), QRect(0, 4, kColumnWidth, 136));
    MakeFormLabel(pnlCCTVDateSettings, QStringLiteral("lblResDate"), QRect(10, 6, 200, 20), 12, true,
                  QStringLiteral("녹화영상 날짜"));
    TDatePickerStyle dates;
    dates.YearSuffix = "년", dates.MonthSuffix = "월", dates.DaySuffix = "일";
    // The year's four digits and "년" need the room of a margin on each side of them.
    dates.YearWidth = 74, dates.MonthWidth = 50, dates.DayWidth = 50, dates.Gap = 3;
    FDate = std::make_unique<TDatePicker>(
        owner, pnlCCTVDateSettings, std::array<std::string, 3>{"btnResYear", "btnResMonth", "btnResDay"},
        QPoint(8, 30), dates);
    // The three date drop-downs are exposed as page fields so the handlers can read their captions
    // through PickerText.
    btnResYear = FDate->Year, btnResMonth = FDate->Month, btnResDay = FDate->Day;
    btnResHour = MakeDropDown(owner, pnlCCTVDateSettings, "btnResHour", QRect(8, 62, 86, 27));
    FillPicker(btnResHour, Numbered(24, "시"), "00시");
    btnResTime = MakeDropDown(owner, pnlCCTVDateSettings, "btnResTime", QRect(98, 62, 86, 27));
    FillPicker(btnResTime, Numbered(60, "분"), "00분");
    btnViewVideo = MakeWideButton(owner, pnlCCTVDateSettings, "btnViewVideo", QRect(8, 96, 176, 32),
                                  "BT_M_P_120", kViewVideoCaption);
    // The caption says what a press does; the picture stays the same, pressed or not, with the focus
    // or without it, so the white caption always has its blue under it.
    btnViewVideo->ButtonImg()->SetImgDownedCode("BT_M_P_120");
    SetCaptionFont(btnViewVideo, -13, clWhite);
    btnViewVideo->OnClick = [this](TObject*) { btnViewVideoClick(); };

    // One POS terminal's cameras.
    pnlCCTVPosSettings =
        MakePanel(this, QStringLiteral("pnlCCTVPosSettings"), QRect(0, 146, kColumnWidth, 96));
    MakeFormLabel(pnlCCTVPosSettings, QStringLiteral("lblPosNo"), QRect(10, 6, 70, 27), 12, true,
                  QStringLiteral("POS 번호"));
    btnResPosNo = MakeDropDown(owner, pnlCCTVPosSettings, "btnResPosNo", QRect(84, 6, 100, 27));
    // Until PrepareViewPage runs, only "선택하세요" is listed, so btnSetPosClick answers with
    // kChoosePosText.
    FillPicker(btnResPosNo, {kChoosePosItem}, kChoosePosItem);
    btnSetPos =
        MakeWideButton(owner, pnlCCTVPosSettings, "btnSetPos", QRect(8, 56, 86, 30), "bt_s_n_85", "지정 POS");
    btnSetPos->OnClick = [this](TObject*) { btnSetPosClick(); };
    btnSetTotalPos = MakeWideButton(owner, pnlCCTVPosSettings, "btnSetTotalPos", QRect(98, 56, 86, 30),
                                    "bt_s_n_85", "전체화면");
    btnSetTotalPos->OnClick = [this](TObject*) { btnSetTotalPosClick(); };

    // The recorder, play and stop.
    MakeFormLabel(this, QStringLiteral("lblItemSerial"), QRect(10, 252, 70, 27), 12, true,
                  QStringLiteral("녹화기"));
    popItemSerial = MakeDropDown(owner, this, "popItemSerial", QRect(84, 252, 108, 27), kNoRecorderItem);
    popItemSerial->OnSelectValue = [this](TObject*, int index, const std::string& value) {
        // The caption is set before the handler runs because popItemSerialSelectValue reads
        // PickerText(popItemSerial) to skip the "-" item.
        popItemSerial->Captions()->SetCaption(value);
        popItemSerialSelectValue(index);
    };
    btnStartVideo =
        MakeWideButton(owner, this, "btnStartVideo", QRect(0, 290, 94, 34), "bt_s_n_85", "▶ 재생");
    btnPauseVideo =
        MakeWideButton(owner, this, "btnPauseVideo", QRect(98, 290, 94, 34), "bt_s_n_85", "■ 정지");
    for (TvkImgButton* button : {btnStartVideo, btnPauseVideo}) {
        button->ButtonImg()->SetImgDownedCode("bt_s_p_85");
        button->SetButtonType(TButtonType::btRadio);
        // Both buttons are radio buttons of group 3100, so their pressed state reads as one
        // "playing or stopped" flag.
        button->SetGroupIndex(3100);
    }
    // The page starts with stop pressed, so btnStartVideo->Downed() is false and PrepareViewPage
    // does its full reset on the first visit.
    SetPlaying(false);
    btnStartVideo->OnClick = [this](TObject*) {
        // The button's own pressed state is read before the handler so the captions are recoloured
        // first; ConnectRecorder then sees live as running.
        SetPlaying(btnStartVideo->Downed());
        btnStartVideoClick();
    };
    btnPauseVideo->OnClick = [this](TObject*) {
        SetPlaying(!btnPauseVideo->Downed());
        btnPauseVideoClick();
    };

    btnSetting = MakeWideButton(owner, this, "btnSetting", QRect(0, 340, kColumnWidth, 34), "bt_s_n_85",
                                "CCTV 화면설정");
    btnSetting->OnClick = [this](TObject*) { btnSettingClick(); };
    btnSaleList = MakeWideButton(owner, this, "btnSaleList", QRect(0, 380, kColumnWidth, 34), "bt_s_n_85",
                                 "결제화면 보기");
    btnSaleList->OnClick = [this](TObject*) { btnSaleListClick(); };

    // With no viewer given, the installed one is created from the session's DLL folder; its widget
    // is reparented to the page and placed right of the controls.
    Viewer = viewer ? viewer : MakeCctvViewer(this, gSession.DllsDir);
    QWidget* shown = Viewer->Widget();
    shown->setParent(this);
    shown->setGeometry(kViewerPlace);
    // Made after Viewer because it holds a reference to it; every handler goes through it rather
    // than through Viewer.
    FControl = std::make_unique<TCctvViewControl>(*Viewer);
}

TCctvViewPage::~TCctvViewPage() = default;

// Hiding a panel only hides its widgets; the handlers behind them are unchanged.
void TCctvViewPage::ApplyGrade(const TCctvGradeView& grade) {
    pnlCCTVDateSettings->setVisible(grade.DatePanel);
    pnlCCTVPosSettings->setVisible(grade.PosPanel);
    btnSaleList->setVisible(grade.SaleList);
}

void TCctvViewPage::ApplyScreenType(int screenType) {
    FControl->SplitByScreenType(screenType);
}

void TCctvViewPage::SetViewerShown(bool shown) {
    Viewer->SetViewerVisible(shown);
}

// Keeps the toggle's pressed state and its caption in step: pressed reads "녹화영상 중단", released
// "녹화영상 보기".
void TCctvViewPage::SetViewVideo(bool down) {
    btnViewVideo->SetDowned(down);
    btnViewVideo->Captions()->SetCaption(down ? kStopVideoCaption : kViewVideoCaption);
    btnViewVideo->update();
}

void TCctvViewPage::SetPlaying(bool playing) {
    (playing ? btnStartVideo : btnPauseVideo)->SetDowned(true);
    // The pressed one reads white on its blue picture, the other dark on its light one.
    for (TvkImgButton* button : {btnStartVideo, btnPauseVideo}) {
        SetCaptionFont(button, -13, button->Downed() ? clWhite : kCaptionColour);
        button->update();
    }
}

int TCctvViewPage::SerialIndex() const {
    // RecorderIndexOf gives -1 for no match, such as the "-" item, and max turns it into 0, the
    // first recorder. With an empty FRecorders this is still 0, and ConnectRecorder's bounds check
    // shows the no-recorder message.
    return std::max(0, RecorderIndexOf(FRecorders, PickerText(popItemSerial)));
}

void TCctvViewPage::PrepareViewPage() {
    if (btnStartVideo->Downed())
        return; // live video keeps the pickers, the POS list and the recorders as they are
    const TLocalTime now = LocalNow();
    const std::vector<std::string> years = ViewYearItems(now);
    // The year list starts with yesterday's year, which is also the year of the preset date set
    // next.
    FillPicker(btnResYear, years, years.front());
    FDate->SetDate(TYmd::FromLocal(ViewPresetDate(now)));
    btnResHour->Captions()->SetCaption("00시");
    btnResTime->Captions()->SetCaption("00분");
    const std::vector<std::string> pos = PosItems(FHost.Assignments());
    // PosItems always returns at least "선택하세요", so front() has an element.
    FillPicker(btnResPosNo, pos, pos.front());

    // The viewer is cleared, so no recorded video plays any longer: the toggle offers it again.
    SetViewVideo(false);
    FControl->ClearDevices();
    const int screenType = FHost.ScreenType();
    // With no stored screen type (-1), the viewer opens as 2x2 (type 3).
    FControl->SplitByScreenType(screenType == -1 ? 3 : screenType);

    // A dead server leaves the recorders of the last visit; the page says nothing of it.
    ServiceOptions options{ServiceOptions::Msg::ShowUnlessE000};
    options.failureText.clear();
    const TServiceReply reply =
        CallService(kRecorderListService, RecorderListRequest(FHost.Merchant("USER_ID")), options);
    // A failed call or a reply without OBJ leaves FRecorders and the recorder picker from the last
    // visit untouched.
    if (!reply.Success() || !reply.HasObj())
        return;
    std::vector<TCctvRecorder> recorders = ReadRecorders(reply.Json.GetJSONArray("OBJ"));
    // An empty list is dropped as well, so the picker keeps matching FRecorders.
    if (recorders.empty())
        return;
    FRecorders = std::move(recorders);
    std::vector<std::string> numbers;
    for (const TCctvRecorder& r : FRecorders)
        numbers.push_back(r.CctvNo);
    // The picker lists the recorders in FRecorders order, so a picker row is also an index into
    // FRecorders; popItemSerialSelectValue and btnSaleListClick rely on this.
    FillPicker(popItemSerial, numbers, numbers.front());
}

void TCctvViewPage::ConnectRecorder(int recorderIndex, const std::string& posFilter,
                                    const std::string& layoutMode) {
    // Any index outside FRecorders, including -1, is answered with the no-recorder message and
    // leaves the viewer as it is.
    if (recorderIndex < 0 || recorderIndex >= static_cast<int>(FRecorders.size()))
        return ShowMessageBox(kNoRecorderText);
    kwo::ConnectRecorder(*FControl, FRecorders[size_t(recorderIndex)], FHost.Assignments(), posFilter,
                         layoutMode, btnStartVideo->Downed());
}

// The play button is already pressed when this runs. Screen type -1 leaves the split as it is, and
// the recorder shown in the picker (or the first) is connected with channels 1-4.
void TCctvViewPage::btnStartVideoClick() {
    FControl->StopLive();
    FControl->StopPlayback();
    if (!HaveRecorders())
        return ShowMessageBox(kNoRecorderText);
    FControl->SplitByScreenType(FHost.ScreenType());
    SetViewVideo(false);
    FControl->StopPlayback();
    ConnectRecorder(SerialIndex(), "", kDefaultLayout);
    FControl->StartLive();
    FControl->Redraw();
}

void TCctvViewPage::btnPauseVideoClick() {
    // Stopping releases the recorded-video toggle too, so its caption offers recorded video again.
    SetViewVideo(false);
    FControl->StopPlayback();
    FControl->StopLive();
}

void TCctvViewPage::popItemSerialSelectValue(int index) {
    // "-" stands for no loaded recorder list, so there is nothing to connect.
    if (PickerText(popItemSerial) == kNoRecorderItem)
        return;
    FControl->StopPlayback();
    FControl->StopLive();
    // `index` is the picker row, which is the same index into FRecorders; live video resumes only
    // if play is pressed.
    ConnectRecorder(index, "", kDefaultLayout);
}

// Toggles recorded video. Switching it on clears the viewer, connects the picked recorder with
// channels 1-4 on a 2x2 split, and plays from the pickers' time up to now; switching it off stops
// playback.
void TCctvViewPage::btnViewVideoClick() {
    FControl->StopPlayback();
    if (!HaveRecorders())
        return ShowMessageBox(kNoRecorderText);
    const bool down = !btnViewVideo->Downed();
    btnViewVideo->SetDowned(down);
    FControl->StopLive();
    // Live and recorded video do not run together here, so stop is pressed whichever way the
    // toggle goes.
    SetPlaying(false);
    if (down) {
        FControl->ClearDevices();
        const int index = RecorderIndexOf(FRecorders, PickerText(popItemSerial));
        // A picker caption that names no loaded recorder turns the toggle back off before the
        // message.
        if (index < 0) {
            SetViewVideo(false);
            return ShowMessageBox(kNoRecorderText);
        }
        const TCctvRecorder& recorder = FRecorders[size_t(index)];
        FControl->AddAndSelect(recorder);
        FControl->AssignDefault(CctvDeviceName(recorder.RowNum));
        FControl->SetScreenSplit(2, 2);
        SetViewVideo(true);
        // Pickers "2024년", "03월", "05일", "14시", "30분" give 2024-03-05 14:30:00.
        const TLocalTime start =
            PickerTime(PickerText(btnResYear), PickerText(btnResMonth), PickerText(btnResDay),
                       PickerText(btnResHour), PickerText(btnResTime));
        FControl->StopPlayback();
        // The end is the current local time, counted the same way as the start (no time-zone
        // conversion).
        FControl->PlayRecorded(CctvUnixTime(start), CctvUnixTime(LocalNow()));
    } else {
        SetViewVideo(false);
        FControl->StopPlayback();
    }
    FControl->Redraw();
}

// Checks run in order (recorders loaded, a POS chosen, an assignment for it) before the viewer is
// touched.
void TCctvViewPage::btnSetPosClick() {
    if (!HaveRecorders())
        return ShowMessageBox(kNoRecorderText);
    const std::string pos = PickerText(btnResPosNo);
    if (pos == kChoosePosItem)
        return ShowMessageBox(kChoosePosText);
    const std::vector<TCctvAssignment> assignments = FHost.Assignments();
    const TCctvAssignment* first = FirstAssignmentOf(assignments, pos);
    if (!first)
        return ShowMessageBox(kNoAssignmentText);
    SetViewVideo(false);
    FControl->StopPlayback();
    FControl->StopLive();
    // The POS's cameras are on the recorder its first assignment names; one that is no longer
    // registered has no cameras to show.
    const int index = RecorderIndexOf(FRecorders, first->Vec);
    if (index < 0)
        return ShowMessageBox(kNoRecorderText);
    // The picker then shows the recorder in use, so a later SerialIndex or play press picks the
    // same one.
    popItemSerial->Captions()->SetCaption(first->Vec);
    // POS layout with the POS as filter: only that POS's assignments on that recorder are placed
    // on the tiles.
    ConnectRecorder(index, pos, kPosLayout);
    SetPlaying(true);
    FControl->StartLive();
    FControl->Redraw();
    // Reached only when every step succeeded; an early return or a viewer error skips the report.
    FHost.PostUsage(kUsagePosView);
}

void TCctvViewPage::btnSetTotalPosClick() {
    if (!HaveRecorders())
        return ShowMessageBox(kNoRecorderText);
    SetViewVideo(false);
    FControl->StopPlayback();
    FControl->StopLive();
    // The whole-screen view uses the recorder shown in the picker (or the first) with channels 1-4
    // on a fixed 2x2 split.
    const int index = SerialIndex();
    FControl->SetScreenSplit(2, 2);
    ConnectRecorder(index, "", kDefaultLayout);
    SetPlaying(true);
    FControl->StartLive();
    FControl->Redraw();
    FHost.PostUsage(kUsageWholeView);
}

void TCctvViewPage::btnSaleListClick() {
    TCctvSaleChoice sale;
    // Any result other than 1 from the sale list leaves the viewer untouched.
    if (OpenScreen(this, kCCTVSaleListScreen, {FHost.Merchant("COMPNO"), FHost.Merchant("COMPIDX")}, &sale) !=
        1)
        return;
    FControl->StopPlayback();
    if (sale.PosNo.empty())
        return ShowMessageBox(kSaleWithoutPosText);
    bool listed = false;
    // The sale's POS must appear in the POS picker as filled by the last preparation; before one,
    // only "선택하세요" is listed.
    for (int i = 0; i < btnResPosNo->Items().Count(); ++i)
        listed = listed || btnResPosNo->Items().Strings(i) == sale.PosNo;
    const std::vector<TCctvAssignment> assignments = FHost.Assignments();
    const TCctvAssignment* first = FirstAssignmentOf(assignments, sale.PosNo);
    if (!listed || !first)
        return ShowMessageBox(kSalePosNotAssignedText);
    int serial = -1;
    // The picker row of the recorder that the POS's first assignment names; the bounds check keeps
    // it a valid index into FRecorders.
    for (int i = 0; i < popItemSerial->Items().Count() && serial < 0; ++i)
        if (popItemSerial->Items().Strings(i) == first->Vec)
            serial = i;
    if (serial < 0 || serial >= static_cast<int>(FRecorders.size()))
        return ShowMessageBox(kNoRecorderText);
    const TCctvRecorder& recorder = FRecorders[size_t(serial)];

    // Stop is pressed, and the viewer is cleared so the sale's recorder is its only device; the
    // current split is kept.
    SetPlaying(false);
    FControl->StopLive();
    FControl->ClearDevices();
    popItemSerial->Captions()->SetCaption(first->Vec);
    FControl->AddAndSelect(recorder);
    const std::string name = CctvDeviceName(recorder.RowNum);
    // Only the cameras of the sale's POS on the recorder that recorded it.
    for (const TCctvAssignment& a : AssignmentsOf(assignments, recorder, sale.PosNo))
        FControl->AssignChannel(name, CaptionNumber(a.Cam), CaptionNumber(a.Ch));
    FControl->Redraw();
    FControl->StopPlayback();
    // A sale at 12:00:00 plays from 11:59:40 to 12:00:05.
    const auto [from, to] = SalePlayWindow(sale.SaleTime);
    FControl->PlayRecorded(from, to);
    FHost.PostUsage(kUsageSaleView);
}

void TCctvViewPage::btnSettingClick() {
    FHost.OpenSplitDialog();
}

} // namespace kwo
