/*
 * Reads the recorder list, gathers the POS choices from the camera assignments and converts picker
 * captions and sale times into the counts the viewer plays. TCctvViewControl wraps each viewer
 * call and turns a refused call into ECctvViewerError naming the operation. ConnectRecorder chains
 * these calls in a fixed order: clear, add and select one recorder under its CctvDeviceName,
 * assign channels, optionally go live, then redraw. CctvUnixTime and CctvTimeText share one
 * zone-less count of seconds, so a time converted one way reads back unchanged the other way.
 */
#include "services/cctv/uCCTVView.Model.h"

#include "services/cctv/uLinkSv4.Model.h"

#include "library/Lib.DateRange.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace kwo {

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian), for any year.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Worked for 1970-01-01: m ≤ 2 moves y to 1969, era is 4, yoe 369, doy 306 (months are counted
    // from March, so January is 10), doe 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Only the first `digits` characters reach CaptionNumber, leaving a suffix such as "월" behind.
int LeadingNumber(const std::string& caption, std::size_t digits) {
    return CaptionNumber(caption.substr(0, digits));
}

} // namespace

std::vector<TCctvRecorder> ReadRecorders(const TJSONArray& obj) {
    std::vector<TCctvRecorder> recorders;
    for (int i = 0; i < obj.Length(); ++i) {
        const TJSONObject recorder = obj.GetJSONObject(i);
        const TRecorderFields f = RecorderRowOf(recorder).Fields;
        // ROWNUM is read from the object itself and every other field through RecorderRowOf; array
        // order is kept.
        recorders.push_back({recorder.GetInt("ROWNUM"), f.No, f.Serial, f.Ip, f.Port, f.Id, f.Password});
    }
    return recorders;
}

int RecorderIndexOf(const std::vector<TCctvRecorder>& recorders, const std::string& cctvNo) {
    for (std::size_t i = 0; i < recorders.size(); ++i)
        if (recorders[i].CctvNo == cctvNo)
            return static_cast<int>(i);
    return -1;
}

// POS numbers are trimmed and kept once each, in the order they first appear; with no assignment
// at all the list is just kChoosePosItem, so the picker is never empty.
std::vector<std::string> PosItems(const std::vector<TCctvAssignment>& assignments) {
    std::vector<std::string> items;
    for (const TCctvAssignment& a : assignments) {
        const std::string pos = TrimText(a.Pos);
        if (std::find(items.begin(), items.end(), pos) == items.end())
            items.push_back(pos);
    }
    if (items.empty())
        items.push_back(kChoosePosItem);
    return items;
}

// Compares Pos exactly, without trimming; the pointer points into `assignments` and stays valid
// only while that vector is unchanged.
const TCctvAssignment* FirstAssignmentOf(const std::vector<TCctvAssignment>& assignments,
                                         const std::string& pos) {
    for (const TCctvAssignment& a : assignments)
        if (a.Pos == pos)
            return &a;
    return nullptr;
}

std::string CctvDeviceName(int rowNum) {
    char name[48];
    // Row 3 gives "DDV_2004ST_VEC_03"; AddAndSelect and the channel assignments must name the same
    // device, so both build the name here.
    std::snprintf(name, sizeof name, "DDV_2004ST_VEC_%.2d", rowNum);
    return name;
}

// Counts the seconds as if the local time were UTC, the same zone-less count that CctvTimeText
// breaks down.
std::int64_t CctvUnixTime(const TLocalTime& t) {
    return DaysFromCivil(t.Year, static_cast<unsigned>(t.Month), static_cast<unsigned>(t.Day)) * 86400 +
           t.Hour * 3600 + t.Minute * 60 + t.Second;
}

std::string CctvTimeText(std::int64_t viewerTime) {
    // The viewer's count has no time zone in it, so it is broken down as the zone-less (UTC) count.
    const std::time_t at = static_cast<std::time_t>(viewerTime);
    std::tm fields{};
    if (!gmtime_r(&at, &fields))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

// Gives (columns, rows): ScreenType 1, "2 X 1", is one column of two rows; anything else,
// including the -1 of an absent setting, gives nothing, and SplitByScreenType then leaves the
// split as it was.
std::optional<std::pair<int, int>> SplitOfScreenType(int screenType) {
    switch (screenType) {
    case 0:
        return std::pair(1, 1);
    case 1:
        return std::pair(1, 2);
    case 2:
        return std::pair(2, 1);
    case 3:
        return std::pair(2, 2);
    default:
        return std::nullopt;
    }
}

TLocalTime ViewPresetDate(const TLocalTime& now) {
    // Only year, month and day are set, taken from the day before `now`.
    const TYmd yesterday = TYmd::FromLocal(now).AddDays(-1);
    TLocalTime preset;
    preset.Year = yesterday.Year, preset.Month = yesterday.Month, preset.Day = yesterday.Day;
    return preset;
}

std::vector<std::string> ViewYearItems(const TLocalTime& now) {
    const int newest = ViewPresetDate(now).Year;
    // On most days the list holds three years, newest − oldest + 1 = Y − (Y − 2) + 1; on the first
    // of January yesterday falls in the year before and it holds two.
    const int oldest = TYmd::FromLocal(now).AddMonths(-24).Year;
    return YearItems(newest, newest - oldest + 1, "년");
}

TLocalTime PickerTime(const std::string& year, const std::string& month, const std::string& day,
                      const std::string& hour, const std::string& minute) {
    TLocalTime t;
    t.Year = LeadingNumber(year, 4);
    t.Month = LeadingNumber(month, 2);
    t.Day = LeadingNumber(day, 2);
    t.Hour = LeadingNumber(hour, 2);
    t.Minute = LeadingNumber(minute, 2);
    t.Second = 0;
    return t;
}

std::pair<std::int64_t, std::int64_t> SalePlayWindow(const TLocalTime& sale) {
    const std::int64_t at = CctvUnixTime(sale);
    // Twenty seconds before the sale to five after: a sale at 12:00:00 plays 11:59:40 to 12:00:05.
    return {at - 20, at + 5};
}

ECctvViewerError::ECctvViewerError(const std::string& operation)
    : std::runtime_error("CCTV 뷰어가 요청을 처리하지 못했습니다. (" + operation + ")"),
      Operation(operation) {}

namespace {
// Each viewer call below that answers false becomes ECctvViewerError carrying the operation's
// name.
void Check(bool accepted, const char* operation) {
    if (!accepted)
        throw ECctvViewerError(operation);
}
} // namespace

void TCctvViewControl::SetScreenSplit(int columns, int rows) {
    Check(V.SetScreenSplit(columns, rows), "SetScreenSplit");
}

void TCctvViewControl::SplitByScreenType(int screenType) {
    if (auto split = SplitOfScreenType(screenType))
        SetScreenSplit(split->first, split->second);
}

void TCctvViewControl::ClearDevices() {
    Check(V.ClearDevices(), "ClearDevices");
}

void TCctvViewControl::SelectDevice(const std::string& name) {
    Check(V.SelectDevice(name), "SelectDevice");
}

void TCctvViewControl::AssignChannel(const std::string& name, int camera, int channel) {
    Check(V.AssignChannel(name, camera, channel), "AssignChannel");
}

void TCctvViewControl::StartLive() {
    Check(V.StartLive(), "StartLive");
}

void TCctvViewControl::StopLive() {
    Check(V.StopLive(), "StopLive");
}

void TCctvViewControl::PlayRecorded(std::int64_t start, std::int64_t end) {
    Check(V.PlayRecorded(start, end), "PlayRecorded");
}

void TCctvViewControl::StopPlayback() {
    Check(V.StopPlayback(), "StopPlayback");
}

void TCctvViewControl::AddAndSelect(const TCctvRecorder& r) {
    const std::string name = CctvDeviceName(r.RowNum);
    // The recorder is added under the name CctvDeviceName builds and then selected, so the channel
    // assignments that follow apply to it.
    Check(V.AddDevice(1, name, r.SerialNo, r.Ip, r.Port, 0, 0, r.Id, r.Password), "AddDevice");
    SelectDevice(name);
}

void TCctvViewControl::AssignDefault(const std::string& name) {
    for (int i = 1; i <= 4; ++i)
        AssignChannel(name, i, i);
}

void TCctvViewControl::Redraw() {
    V.SetViewerVisible(false);
    V.SetViewerVisible(true);
}

std::vector<TCctvAssignment> AssignmentsOf(const std::vector<TCctvAssignment>& assignments,
                                           const TCctvRecorder& recorder, const std::string& posFilter) {
    std::vector<TCctvAssignment> chosen;
    for (const TCctvAssignment& a : assignments)
        if (a.Vec == recorder.CctvNo && (posFilter.empty() || a.Pos == posFilter))
            chosen.push_back(a);
    return chosen;
}

void ConnectRecorder(TCctvViewControl& viewer, const TCctvRecorder& recorder,
                     const std::vector<TCctvAssignment>& assignments, const std::string& posFilter,
                     const std::string& layoutMode, bool live) {
    // The order matters: devices cleared, this recorder added and selected, channels assigned,
    // live started only when asked, then the redraw.
    viewer.ClearDevices();
    const std::string name = CctvDeviceName(recorder.RowNum);
    viewer.AddAndSelect(recorder);
    // With the POS layout, a non-empty list whose entries all belong to other recorders or POS
    // assigns no channel at all; the default channels come only when the layout is not kPosLayout
    // or the list is empty.
    if (layoutMode == kPosLayout && !assignments.empty()) {
        // Only this recorder's cameras: an assignment of another recorder names channels that
        // this one does not have, or shows a camera of a different shop floor.
        for (const TCctvAssignment& a : AssignmentsOf(assignments, recorder, posFilter))
            viewer.AssignChannel(name, CaptionNumber(a.Cam), CaptionNumber(a.Ch));
    } else {
        viewer.AssignDefault(name);
    }
    if (live)
        viewer.StartLive();
    viewer.Redraw();
}

} // namespace kwo
