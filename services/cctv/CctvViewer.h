#pragma once
// The video viewer the CCTV view page drives. The page only tells it what to show: which recorder
// (device) is known under which name, which channel of it goes to which tile of the split, and
// whether the tiles show live or recorded video. Receiving, decoding and drawing the video is the
// viewer's own work.
//
// Two kinds stand behind it: the recorder vendor's viewer, loaded from the program's Dlls folder
// (services/cctv/CctvVendorViewer.h), and when none is installed a placeholder that draws the tiles and
// what each one was asked to show (services/cctv/uCctvPlaceholderViewer.h). MakeCctvViewer picks one.
//
// Each operation answers whether the viewer accepted it; the page turns a refusal into a message
// (TCctvViewControl in services/cctv/uCCTVView.Model.h) and stays usable.
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace kwo {

class ICctvViewer {
public:
    virtual ~ICctvViewer() = default;

    // The page shows `columns` x `rows` tiles.
    virtual bool SetScreenSplit(int columns, int rows) = 0;
    // No device is left; a later AddDevice may reuse a name used before.
    virtual bool ClearDevices() = 0;
    // The named device becomes the current one.
    virtual bool SelectDevice(const std::string& name) = 0;
    // The tile of camera position `camera` (from 1) shows channel `channel` (from 1) of the device.
    virtual bool AssignChannel(const std::string& name, int camera, int channel) = 0;
    // The tiles show live video of their channels.
    virtual bool StartLive() = 0;
    virtual bool StopLive() = 0;
    // The tiles play their channels' recorded video from `start` to `end`. Both are the local
    // wall-clock time counted as seconds since 1970-01-01 00:00 without a time-zone conversion,
    // which is what the recorders' own clocks keep.
    virtual bool PlayRecorded(std::int64_t start, std::int64_t end) = 0;
    virtual bool StopPlayback() = 0;
    // Makes a recorder known as `name`. It is reached by `serial`, or by `ip` and `port` when the
    // serial number is empty. `kind` is 1 and `reserved1`, `reserved2` are 0 for every recorder
    // the program registers.
    virtual bool AddDevice(int kind, const std::string& name, const std::string& serial,
                           const std::string& ip, const std::string& port, int reserved1, int reserved2,
                           const std::string& user, const std::string& password) = 0;
    // Shows or hides the viewer; hiding and showing again right after a connection makes it draw
    // its tiles anew.
    virtual void SetViewerVisible(bool visible) = 0;

    // The widget the page places. Every viewer is a widget owned by its parent, which frees it.
    virtual QWidget* Widget() = 0;
};

// The vendor's viewer when its library lies in `dllsDir` and loads, otherwise the placeholder;
// either is a child of `parent`. A factory set with SetCctvViewerFactory comes first.
ICctvViewer* MakeCctvViewer(QWidget* parent, const std::string& dllsDir);

// Where MakeCctvViewer gets its viewers instead (tests put a recording viewer there); an empty
// function puts the installed viewer back.
using TCctvViewerFactory = std::function<ICctvViewer*(QWidget* parent)>;
void SetCctvViewerFactory(TCctvViewerFactory factory);

} // namespace kwo
