#pragma once
// Reading the skin module's resources: pictures of the five picture types, texts (code page 949),
// colours and fonts, each by its code. A resource that is missing or not of its format leaves the
// target as it was; the module handle 0 (nullptr) stands for the program's own resources, which
// hold no skin.
#include "controls/vkColor.h"
#include "controls/vkGraphics.h"
#include "platform/ResourceModule.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace kwo {

// A text that should be a number and is not, as the original's conversions raised it.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Opens the skin module in `Path` for gSession.SkinModule; nullptr when it cannot be used.
std::shared_ptr<void> LoadSkinModule(const std::string& Path);
// Starts reading the module in `Path` on a thread of its own, while the program sets up the rest;
// the next LoadSkinModule of that path takes the result (waiting for it if need be).
void PreloadSkinModule(const std::string& Path);
// The handle of a module held as gSession.SkinModule holds it.
inline HMODULE SkinModuleHandle(const std::shared_ptr<void>& Module) {
    return static_cast<HMODULE>(Module.get());
}

// While one lives, skin pictures loaded into a TPicture keep their encoded data and decode when
// first read or drawn: for pictures nobody sees yet (a button's hover picture, a hidden panel).
// The code resolution and the per-module cache stay as they are.
class TDeferSkinDecoding {
public:
    TDeferSkinDecoding();
    ~TDeferSkinDecoding();
    TDeferSkinDecoding(const TDeferSkinDecoding&) = delete;
    TDeferSkinDecoding& operator=(const TDeferSkinDecoding&) = delete;
    static bool Active();
};

// The first of "JPG", "GIF", "BMP", "PNG", "ICO" that holds `Code`, loaded by its loader.
bool LoadSkinPicture(HMODULE Module, const std::string& Code, TPicture* Target);
bool LoadSkinJpg(HMODULE Module, const std::string& Code, TPicture* Target);
bool LoadSkinGif(HMODULE Module, const std::string& Code, TPicture* Target);
bool LoadSkinBmp(HMODULE Module, const std::string& Code, TPicture* Target);
bool LoadSkinPng(HMODULE Module, const std::string& Code, TPicture* Target);
bool LoadSkinIcon(HMODULE Module, const std::string& Code, TPicture* Target);
// The image-list forms add the picture (as a bitmap copy; the icon as itself).
bool LoadSkinJpg(HMODULE Module, const std::string& Code, TImageList* Target);
bool LoadSkinGif(HMODULE Module, const std::string& Code, TImageList* Target);
bool LoadSkinBmp(HMODULE Module, const std::string& Code, TImageList* Target);
bool LoadSkinPng(HMODULE Module, const std::string& Code, TImageList* Target);
// Adds the icon; true only when loaded into a picture, so always false here.
bool LoadSkinIcon(HMODULE Module, const std::string& Code, TImageList* Target);

// The resource as text (UTF-8 from the module's code page 949); empty when it cannot be read.
std::string LoadSkinText(HMODULE Module, const std::string& Code, const std::string& ResType);
// The "COLOR" resource; black when missing or empty. Throws EConvertError on non-hex digits.
TColor LoadSkinColor(HMODULE Module, const std::string& Code);
// A new font from the "FONTS" resource, or the default font when it is missing or not six
// fields with a seven-character colour. Throws EConvertError on non-numeric number fields.
std::unique_ptr<TFont> LoadSkinFont(HMODULE Module, const std::string& Code);

// What LoadSkinColor and LoadSkinFont make of a resource's text.
TColor SkinColorFromText(const std::string& Text);
std::unique_ptr<TFont> SkinFontFromText(const std::string& Text);

// "RRGGBB" (or a longer text from its third character on) as 0x00BBGGRR.
TColor HexRGBToColor(const std::string& Text);
// Characters 1..4 for bold, italic, underline, strikeout: set unless "0", missing ones set.
TFontStyles FontStyleFromFlags(const std::string& Text);

} // namespace kwo
