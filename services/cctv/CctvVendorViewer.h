#pragma once
// The recorder vendor's viewer, loaded from the program's Dlls folder through the C interface of
// services/cctv/kwo_cctv_viewer.h, hosted in a native child window the vendor draws into.
#include "services/cctv/CctvViewer.h"
#include "services/cctv/kwo_cctv_viewer.h"

#include <QWidget>
#include <string>

namespace kwo {

// The vendor library in `dllsDir`, opened and checked. Empty when there is none; `why` says what
// was wrong with one that is there (kept for the log).
class TCctvVendorLibrary {
public:
    static TCctvVendorLibrary Open(const std::string& dllsDir, std::string* why = nullptr);
    TCctvVendorLibrary() = default;
    TCctvVendorLibrary(TCctvVendorLibrary&& other) noexcept;
    TCctvVendorLibrary& operator=(TCctvVendorLibrary&& other) noexcept;
    ~TCctvVendorLibrary();

    explicit operator bool() const { return Api != nullptr; }
    const kwo_cctv_viewer_api* Api = nullptr;

private:
    void* FHandle = nullptr;
};

class TCctvVendorViewer : public QWidget, public ICctvViewer {
public:
    // Takes the opened library; the viewer is made when the widget first has its native window.
    TCctvVendorViewer(TCctvVendorLibrary library, QWidget* parent);
    ~TCctvVendorViewer() override;

    // False when the vendor could not make its viewer.
    bool Ready() const { return FViewer != nullptr; }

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The vendor paints the native window; Qt has nothing to paint with there.
    QPaintEngine* paintEngine() const override { return nullptr; }

private:
    TCctvVendorLibrary FLibrary;
    kwo_cctv_viewer* FViewer = nullptr;
};

} // namespace kwo
