/*
 * Holds a colour in 32 bits: either a plain 0x00BBGGRR colour or, with the sign bit set, a system
 * colour whose low byte indexes a fixed 31-entry table. RGB and the Get*Value helpers pack and
 * unpack the bytes. SysColor builds the system form from an index, and ColorToRGB turns it back
 * into a plain colour through detail::SysColorBGR. Everything is constexpr, so the named constants
 * and their resolution can be computed at compile time.
 */
#pragma once
// Colours as the skin, the form definitions and the drawing code give them: 0x00BBGGRR, with the
// system colours as the colour index under a top byte of 0xFF. System colours resolve through a
// fixed table, so what a screen draws never depends on the desktop theme it runs under.
#include <cstdint>

namespace kwo {

struct TColor {
    int32_t Value = 0;

    constexpr TColor() = default;
    // Implicit so a colour can be written as the number the form definitions hold.
    constexpr TColor(int32_t v) : Value(v) {}
    // Takes hex literals above 0x7FFFFFFF, such as the system colours' 0xFF0000xx, which do not
    // fit int32_t. They are stored as a negative Value, and that sign is what marks them as system
    // colours.
    constexpr TColor(uint32_t v) : Value(static_cast<int32_t>(v)) {}

    // Any value with the top bit set counts as a system colour, not only the values SysColor
    // builds.
    constexpr bool IsSystemColor() const { return Value < 0; }
    friend constexpr bool operator==(TColor a, TColor b) { return a.Value == b.Value; }
};

// Red goes in the low byte: RGB(0x12, 0x34, 0x56) gives 0x563412.
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
    return TColor(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
}
constexpr uint8_t GetRValue(TColor c) {
    return uint8_t(uint32_t(c.Value) & 0xFF);
}
constexpr uint8_t GetGValue(TColor c) {
    return uint8_t((uint32_t(c.Value) >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(TColor c) {
    return uint8_t((uint32_t(c.Value) >> 16) & 0xFF);
}

// System colour indexes (COLOR_xxx).
enum TSysColorIndex : uint8_t {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

// COLOR_HIGHLIGHT (13) gives 0xFF00000D. That is negative as int32_t, so IsSystemColor holds and
// ColorToRGB reads 13 back from the low byte.
constexpr TColor SysColor(TSysColorIndex i) {
    return TColor(uint32_t(0xFF000000u | i));
}

// The fixed system colour table (0x00BBGGRR); an index outside it gives black.
uint32_t GetSysColor(int index);
// A system colour resolved through the table; any other colour unchanged.
constexpr TColor ColorToRGB(TColor c);

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// Its sign bit is clear, so neither this nor clDefault counts as a system colour, and ColorToRGB
// returns both unchanged.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor clScrollBar = SysColor(COLOR_SCROLLBAR);
inline constexpr TColor clBackground = SysColor(COLOR_BACKGROUND);
inline constexpr TColor clActiveCaption = SysColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clInactiveCaption = SysColor(COLOR_INACTIVECAPTION);
inline constexpr TColor clMenu = SysColor(COLOR_MENU);
inline constexpr TColor clWindow = SysColor(COLOR_WINDOW);
inline constexpr TColor clWindowFrame = SysColor(COLOR_WINDOWFRAME);
inline constexpr TColor clMenuText = SysColor(COLOR_MENUTEXT);
inline constexpr TColor clWindowText = SysColor(COLOR_WINDOWTEXT);
inline constexpr TColor clCaptionText = SysColor(COLOR_CAPTIONTEXT);
inline constexpr TColor clActiveBorder = SysColor(COLOR_ACTIVEBORDER);
inline constexpr TColor clInactiveBorder = SysColor(COLOR_INACTIVEBORDER);
inline constexpr TColor clAppWorkSpace = SysColor(COLOR_APPWORKSPACE);
inline constexpr TColor clHighlight = SysColor(COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = SysColor(COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clBtnFace = SysColor(COLOR_BTNFACE);
inline constexpr TColor clBtnShadow = SysColor(COLOR_BTNSHADOW);
inline constexpr TColor clGrayText = SysColor(COLOR_GRAYTEXT);
inline constexpr TColor clBtnText = SysColor(COLOR_BTNTEXT);
inline constexpr TColor clInactiveCaptionText = SysColor(COLOR_INACTIVECAPTIONTEXT);
inline constexpr TColor clBtnHighlight = SysColor(COLOR_BTNHIGHLIGHT);
inline constexpr TColor cl3DDkShadow = SysColor(COLOR_3DDKSHADOW);
inline constexpr TColor cl3DLight = SysColor(COLOR_3DLIGHT);
inline constexpr TColor clInfoText = SysColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SysColor(COLOR_INFOBK);
inline constexpr TColor clHotLight = SysColor(COLOR_HOTLIGHT);
inline constexpr TColor clGradientActiveCaption = SysColor(COLOR_GRADIENTACTIVECAPTION);
inline constexpr TColor clGradientInactiveCaption = SysColor(COLOR_GRADIENTINACTIVECAPTION);
inline constexpr TColor clMenuHighlight = SysColor(COLOR_MENUHILIGHT);
inline constexpr TColor clMenuBar = SysColor(COLOR_MENUBAR);

namespace detail {
// The classic desktop's default scheme, RRGGBB as commonly listed, turned to 0x00BBGGRR below.
inline constexpr uint32_t kSysColorsRGB[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};
// Swaps the outer bytes of the table's RRGGBB: entry 13, 0x3399FF, becomes 0xFF9933. Indexes
// outside 0..30 give 0 (black) instead of reading past the table.
constexpr uint32_t SysColorBGR(int index) {
    if (index < 0 || index >= 31)
        return 0;
    uint32_t rgb = kSysColorsRGB[index];
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
} // namespace detail

// A system colour resolves by its low byte alone, and the middle bytes are ignored. For example,
// SysColor(COLOR_WINDOW) gives index 5, whose table entry 0xFFFFFF is white; a low byte of 31 or
// more gives black.
constexpr TColor ColorToRGB(TColor c) {
    return c.IsSystemColor() ? TColor(detail::SysColorBGR(int(uint32_t(c.Value) & 0xFF))) : c;
}

} // namespace kwo
