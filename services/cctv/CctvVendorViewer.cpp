/*
 * Loads the recorder vendor's viewer library from the Dlls folder, checks the file and its
 * function table, and hosts the vendor's viewer in a native child widget. TCctvVendorLibrary owns
 * the dlopen handle with the checked table and closes the handle when destroyed or replaced.
 * TCctvVendorViewer takes a library by move, creates the vendor viewer on its own window id in its
 * constructor, and forwards each operation, turning a 0 reply into true. MakeCctvViewer tries a
 * set factory first, then the vendor library, and otherwise makes the placeholder viewer.
 */
#include "services/cctv/CctvVendorViewer.h"

#include "services/cctv/uCctvPlaceholderViewer.h"

#include "library/Lib.Debug.h"
#include "shell/core/ShellCore.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwo {

namespace {

// Code from the Dlls folder runs inside the program: only a plain file that nobody but root or
// this user could have put or changed there is loaded.
bool TrustedFile(const std::string& path, std::string& why) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at the library's name is refused as not
    // regular; a missing file leaves why empty so nothing is logged later.
    if (lstat(path.c_str(), &st) != 0) {
        why.clear(); // no vendor viewer installed
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    if (st.st_uid != 0 && st.st_uid != geteuid()) {
        why = "owned by another user";
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        why = "writable by others";
        return false;
    }
    return true;
}

} // namespace

TCctvVendorLibrary TCctvVendorLibrary::Open(const std::string& dllsDir, std::string* why) {
    std::string reason;
    TCctvVendorLibrary library;
    std::string path = dllsDir;
    // A folder "/a/Dlls" becomes "/a/Dlls/libkwo_cctv_viewer.so"; a folder already ending in a
    // slash gets no second one.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += KWO_CCTV_VIEWER_LIBRARY;
    // An empty folder leaves only the bare file name, which dlopen would look up on the library
    // search path; requiring a leading slash keeps that from happening.
    if (path.front() == '/' && TrustedFile(path, reason)) {
        // RTLD_NOW resolves every symbol at load so unresolved ones fail here, and RTLD_LOCAL
        // keeps the library's symbols out of lookups for other libraries.
        library.FHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library.FHandle) {
            const char* error = dlerror();
            reason = error ? error : "cannot be loaded";
        } else if (auto entry = reinterpret_cast<kwo_cctv_viewer_entry_fn>(
                       dlsym(library.FHandle, KWO_CCTV_VIEWER_ENTRY));
                   !entry) {
            reason = "no " KWO_CCTV_VIEWER_ENTRY;
        } else if (const kwo_cctv_viewer_api* api = entry();
                   !api || api->abi_version != KWO_CCTV_VIEWER_ABI || !api->create || !api->destroy ||
                   !api->resize || !api->set_visible || !api->set_screen_split || !api->clear_devices ||
                   !api->add_device || !api->select_device || !api->assign_channel || !api->start_live ||
                   !api->stop_live || !api->play_recorded || !api->stop_playback) {
            reason = "interface version or table not usable";
        } else {
            library.Api = api;
        }
        // Any failure after dlopen closes the handle, so a returned library holds either both
        // handle and table or neither.
        if (!library.Api && library.FHandle) {
            dlclose(library.FHandle);
            library.FHandle = nullptr;
        }
    } else if (path.front() != '/') {
        reason = "the Dlls folder is not an absolute path";
    }
    if (why)
        *why = reason;
    return library;
}

TCctvVendorLibrary::TCctvVendorLibrary(TCctvVendorLibrary&& other) noexcept
    : Api(std::exchange(other.Api, nullptr)), FHandle(std::exchange(other.FHandle, nullptr)) {}

TCctvVendorLibrary& TCctvVendorLibrary::operator=(TCctvVendorLibrary&& other) noexcept {
    if (this != &other) {
        // Running the destructor first closes any handle this object already held before it takes
        // over the other's.
        this->~TCctvVendorLibrary();
        Api = std::exchange(other.Api, nullptr);
        FHandle = std::exchange(other.FHandle, nullptr);
    }
    return *this;
}

TCctvVendorLibrary::~TCctvVendorLibrary() {
    if (FHandle)
        dlclose(FHandle);
}

TCctvVendorViewer::TCctvVendorViewer(TCctvVendorLibrary library, QWidget* parent)
    : QWidget(parent), FLibrary(std::move(library)) {
    setObjectName(QStringLiteral("AxVECForm"));
    // The vendor draws into a native window of its own; Qt paints nothing over it. Only this one
    // window is native: were the page, the screen and their other children made native with it,
    // every form opened from the screen would get its window system window while still a child,
    // at a child's first size, and could open at that size.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    // winId() makes the native window now, since WA_NativeWindow is set; without a library FViewer
    // stays null and Ready() is false.
    if (FLibrary)
        FViewer = FLibrary.Api->create(static_cast<std::uint64_t>(winId()), width(), height());
}

TCctvVendorViewer::~TCctvVendorViewer() {
    if (FViewer)
        FLibrary.Api->destroy(FViewer);
}

// True only when a viewer exists and the vendor call returns 0; with FViewer null the vendor is
// not called at all.
#define KWO_VENDOR_CALL(...) (FViewer && FLibrary.Api->__VA_ARGS__ == 0)

bool TCctvVendorViewer::SetScreenSplit(int columns, int rows) {
    return KWO_VENDOR_CALL(set_screen_split(FViewer, columns, rows));
}

bool TCctvVendorViewer::ClearDevices() {
    return KWO_VENDOR_CALL(clear_devices(FViewer));
}

bool TCctvVendorViewer::SelectDevice(const std::string& name) {
    return KWO_VENDOR_CALL(select_device(FViewer, name.c_str()));
}

bool TCctvVendorViewer::AssignChannel(const std::string& name, int camera, int channel) {
    return KWO_VENDOR_CALL(assign_channel(FViewer, name.c_str(), camera, channel));
}

bool TCctvVendorViewer::StartLive() {
    return KWO_VENDOR_CALL(start_live(FViewer));
}

bool TCctvVendorViewer::StopLive() {
    return KWO_VENDOR_CALL(stop_live(FViewer));
}

bool TCctvVendorViewer::PlayRecorded(std::int64_t start, std::int64_t end) {
    return KWO_VENDOR_CALL(play_recorded(FViewer, start, end));
}

bool TCctvVendorViewer::StopPlayback() {
    return KWO_VENDOR_CALL(stop_playback(FViewer));
}

bool TCctvVendorViewer::AddDevice(int kind, const std::string& name, const std::string& serial,
                                  const std::string& ip, const std::string& port, int reserved1,
                                  int reserved2, const std::string& user, const std::string& password) {
    return KWO_VENDOR_CALL(add_device(FViewer, kind, name.c_str(), serial.c_str(), ip.c_str(), port.c_str(),
                                      reserved1, reserved2, user.c_str(), password.c_str()));
}

#undef KWO_VENDOR_CALL

void TCctvVendorViewer::SetViewerVisible(bool visible) {
    // The widget itself is shown or hidden even when no vendor viewer was made.
    setVisible(visible);
    if (FViewer)
        FLibrary.Api->set_visible(FViewer, visible ? 1 : 0);
}

void TCctvVendorViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The vendor is told each new size so its drawing follows the widget.
    if (FViewer)
        FLibrary.Api->resize(FViewer, event->size().width(), event->size().height());
}

namespace {
// The factory is a function-local static, so it is constructed on first use whatever order the
// statics are initialized in.
TCctvViewerFactory& ViewerFactory() {
    static TCctvViewerFactory factory;
    return factory;
}
} // namespace

void SetCctvViewerFactory(TCctvViewerFactory factory) {
    ViewerFactory() = std::move(factory);
}

ICctvViewer* MakeCctvViewer(QWidget* parent, const std::string& dllsDir) {
    // A set factory takes precedence even over an installed vendor library.
    if (ViewerFactory())
        return ViewerFactory()(parent);
    std::string why;
    if (TCctvVendorLibrary library = TCctvVendorLibrary::Open(dllsDir, &why)) {
        auto* vendor = new TCctvVendorViewer(std::move(library), parent);
        if (vendor->Ready())
            return vendor;
        // Deleting the widget also destroys its library member, which closes the handle; FViewer
        // is null, so destroy is not called.
        delete vendor;
        why = "the vendor could not make its viewer";
    }
    // An empty reason means no library file was there at all, which is not worth a log line.
    if (!why.empty())
        TShellCore::Log("CCTV viewer library not used: " + LogSafeText(why));
    return new TCctvPlaceholderViewer(parent);
}

} // namespace kwo
