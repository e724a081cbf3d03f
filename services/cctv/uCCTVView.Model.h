#pragma once
// The rules of the CCTV view page without widgets: the recorder list as the server sends it, the
// per-POS camera assignments, the device names and times the viewer takes, the split of each screen
// type, the pickers' preset date, and the viewer sequences of connecting a recorder, playing its
// recorded video from a chosen time and playing the seconds around a card sale.
//
//     TCctvViewControl viewer(*page.Viewer);
//     ConnectRecorder(viewer, recorders[i], assignments, "", kDefaultLayout, liveDown);
//     viewer.PlayRecorded(CctvUnixTime(start), CctvUnixTime(LocalNow()));
#include "services/cctv/CctvViewer.h"

#include "library/Lib.Clock.h"
#include "library/Lib.JSON.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kwo {

inline constexpr const char* kNoRecorderText = "등록된 장비가 없습니다.";
inline constexpr const char* kChoosePosText = "포스번호를 선택해 주십시오.";
inline constexpr const char* kNoAssignmentText = "설정 정보가 없습니다.";
inline constexpr const char* kSaleWithoutPosText = "포스 번호가 존재하지 않습니다.";
inline constexpr const char* kSalePosNotAssignedText = "POS별 설정에 등록된 POS번호가 없습니다.";
inline constexpr const char* kChoosePosItem = "선택하세요";
inline constexpr const char* kNoRecorderItem = "-";
inline constexpr const char* kViewVideoCaption = "녹화영상 보기";
inline constexpr const char* kStopVideoCaption = "녹화영상 중단";
// Layout modes of ConnectRecorder: the POS assignments, or channels 1-4 on tiles 1-4.
inline constexpr const char* kPosLayout = "1";
inline constexpr const char* kDefaultLayout = "0";
// Usage codes the page reports.
inline constexpr const char* kUsagePosView = "31523";
inline constexpr const char* kUsageWholeView = "31524";
inline constexpr const char* kUsageSaleView = "31525";

// A recorder as the viewer takes it: texts trimmed, the password deciphered.
struct TCctvRecorder {
    int RowNum = 0;
    std::string CctvNo, SerialNo, Ip, Port, Id, Password;
};
// The recorders of a list reply's "OBJ" (RecorderRowOf, uLinkSv4.Model.h), in order.
std::vector<TCctvRecorder> ReadRecorders(const TJSONArray& obj);
// The index of the first recorder whose number is `cctvNo`; -1 when there is none.
int RecorderIndexOf(const std::vector<TCctvRecorder>& recorders, const std::string& cctvNo);

// One per-POS camera assignment of the CCTV settings file: POS terminal, recorder channel, camera
// position on the screen and recorder (VEC) number, each trimmed.
struct TCctvAssignment {
    std::string Pos, Ch, Cam, Vec;
};
// The POS picker's items: every distinct POS in file order, or "선택하세요" alone without any.
std::vector<std::string> PosItems(const std::vector<TCctvAssignment>& assignments);
// The first assignment of `pos`, or nothing.
const TCctvAssignment* FirstAssignmentOf(const std::vector<TCctvAssignment>& assignments,
                                         const std::string& pos);

// "DDV_2004ST_VEC_%.2d" of the recorder's ROWNUM.
std::string CctvDeviceName(int rowNum);
// The local wall-clock time as the viewer counts it: seconds since 1970-01-01 00:00, the fields
// taken as they stand (no time-zone conversion).
std::int64_t CctvUnixTime(const TLocalTime& local);
// A viewer time back as "YYYY-MM-DD HH:MM:SS".
std::string CctvTimeText(std::int64_t viewerTime);
// The tiles of a screen type of the settings file: 0 1x1, 1 one above the other, 2 side by side,
// 3 2x2, as (columns, rows); nothing for any other value.
std::optional<std::pair<int, int>> SplitOfScreenType(int screenType);

// The view page's preset date: yesterday at 00:00.
TLocalTime ViewPresetDate(const TLocalTime& now);
// The year items "%d년": yesterday's year and each year before it down to the year 24 months ago.
std::vector<std::string> ViewYearItems(const TLocalTime& now);
// The start of recorded video from the pickers' captions: year from the first 4 characters, month,
// day, hour and minute from the first 2 of theirs, second 0.
TLocalTime PickerTime(const std::string& year, const std::string& month, const std::string& day,
                      const std::string& hour, const std::string& minute);
// The recorded video around a card sale: from 20 seconds before to 5 seconds after.
std::pair<std::int64_t, std::int64_t> SalePlayWindow(const TLocalTime& sale);

// A viewer operation the viewer refused; its text says which one, for the message box.
class ECctvViewerError : public std::runtime_error {
public:
    explicit ECctvViewerError(const std::string& operation);
    std::string Operation;
};

// The viewer with every refusal turned into ECctvViewerError, so a sequence stops at the first
// operation that failed and the page shows why.
class TCctvViewControl {
public:
    explicit TCctvViewControl(ICctvViewer& viewer) : V(viewer) {}
    void SetScreenSplit(int columns, int rows);
    // Splits by a screen type; any other value leaves the split as it is.
    void SplitByScreenType(int screenType);
    void ClearDevices();
    void SelectDevice(const std::string& name);
    void AssignChannel(const std::string& name, int camera, int channel);
    void StartLive();
    void StopLive();
    void PlayRecorded(std::int64_t start, std::int64_t end);
    void StopPlayback();
    // Registers and selects the recorder under its device name.
    void AddAndSelect(const TCctvRecorder& recorder);
    // Channels 1-4 on camera positions 1-4.
    void AssignDefault(const std::string& name);
    // Hidden and shown again, so the viewer draws its tiles anew.
    void Redraw();

private:
    ICctvViewer& V;
};

// The assignments that apply to `recorder`: those naming its number, with a non-empty `posFilter`
// only those of that POS.
std::vector<TCctvAssignment> AssignmentsOf(const std::vector<TCctvAssignment>& assignments,
                                           const TCctvRecorder& recorder, const std::string& posFilter);

// Connects the viewer to `recorder`: clear, add and select it, then in layout "1" with assignments
// its assignments (filtered by POS), otherwise channels 1-4; live video again when `live`; redraw.
void ConnectRecorder(TCctvViewControl& viewer, const TCctvRecorder& recorder,
                     const std::vector<TCctvAssignment>& assignments, const std::string& posFilter,
                     const std::string& layoutMode, bool live);

} // namespace kwo
