#pragma once
// The viewer shown when no recorder vendor's viewer is installed. It cannot show video (only the
// vendor's viewer speaks the recorders' protocol), so it draws what the page asked for: the tiles of
// the split and in each the device, the channel and whether it plays live or recorded video (with
// its time range), under a line that says video needs the vendor's viewer.
#include "services/cctv/CctvViewer.h"

#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

namespace kwo {

inline constexpr const char* kCctvNeedsVendorText =
    "영상을 보려면 녹화기 제조사의 뷰어를 설치해 주십시오. (Dlls 폴더)";

class TCctvPlaceholderViewer : public QWidget, public ICctvViewer {
public:
    explicit TCctvPlaceholderViewer(QWidget* parent = nullptr);

    bool SetScreenSplit(int columns, int rows) override;
    bool ClearDevices() override;
    bool SelectDevice(const std::string& name) override;
    bool AssignChannel(const std::string& name, int camera, int channel) override;
    bool StartLive() override;
    bool StopLive() override;
    bool PlayRecorded(std::int64_t start, std::int64_t end) override;
    bool StopPlayback() override;
    bool AddDevice(int kind, const std::string& name, const std::string& serial, const std::string& ip,
                   const std::string& port, int reserved1, int reserved2, const std::string& user,
                   const std::string& password) override;
    void SetViewerVisible(bool visible) override;
    QWidget* Widget() override { return this; }

    // What a tile shows: "" when nothing is assigned to it.
    std::string TileText(int camera) const;
    int Columns() const { return FColumns; }
    int Rows() const { return FRows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct TDevice {
        std::string Address; // the serial number, or ip:port; never the password
    };
    struct TTile {
        std::string Device;
        int Channel = 0;
    };
    enum class TMode { Idle, Live, Playback };

    int FColumns = 2, FRows = 2;
    std::map<std::string, TDevice> FDevices;
    std::string FCurrent;
    std::map<int, TTile> FTiles; // by camera position
    TMode FMode = TMode::Idle;
    std::int64_t FStart = 0, FEnd = 0;
};

} // namespace kwo
