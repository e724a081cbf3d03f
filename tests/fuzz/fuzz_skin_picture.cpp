// The skin module's pictures (JPG, GIF, BMP, PNG, ICO) are outside bytes: our own checks (the
// leading bytes of the format, the PNG header read without decoding) run first, then the named
// decoder on first use. Whatever the bytes, a picture loads or stays empty; nothing faults.
#include "controls/vkGraphics.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static int argc = 1;
    static char name[] = "fuzz_skin_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static const kwo::TGraphicKind kinds[] = {kwo::TGraphicKind::Bitmap, kwo::TGraphicKind::Jpeg,
                                              kwo::TGraphicKind::Gif, kwo::TGraphicKind::Png,
                                              kwo::TGraphicKind::Icon};
    const kwo::TGraphicKind kind = kinds[data[0] % 5];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    kwo::TPicture picture;
    if (picture.LoadFromDataDeferred(bytes, kind)) {
        const int width = picture.Width(), height = picture.Height();
        if (width < 0 || height < 0)
            __builtin_trap();
        (void)picture.Image(); // decodes a deferred PNG; a broken one turns empty
    }
    return 0;
}
