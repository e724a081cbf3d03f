#pragma once
// The drawing values the kit's property objects own: fonts, pictures and pen styles, with their
// change events, and how they become Qt's. Windows font names the skin and the forms use are
// mapped to fonts installed here through one substitution table.
#include "controls/vkClasses.h"
#include "controls/vkColor.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QRect>
#include <future>
#include <string>
#include <vector>

class QPainter;

class QWidget;

namespace kwo {

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int HANGEUL_CHARSET = 129;
// Pixels per inch the original's layouts were made for; point sizes become pixels with it so a
// caption takes the same room whatever the screen here reports.
inline constexpr int kDesignPixelsPerInch = 96;

// The installed families that stand in for a Windows font name, best first (never empty).
QStringList SubstituteFontFamilies(const std::string& WindowsName);
// The face the hand-laid screens and dialogs write in: "맑은 고딕" through that table, at a pixel size.
QFont FormFont(int pixels, bool bold = false);
// Paints a widget's whole face in one colour (the forms' white or the main window's grey).
void FillBackground(QWidget* widget, const QColor& colour);
// The widget's text in `colour` (its palette's window text), without a style sheet.
void SetTextColour(QWidget* widget, const QColor& colour);

class TFont : public TPersistent {
public:
    TFont();
    TFont(const TFont& Other);
    TFont& operator=(const TFont&) = delete;

    void Assign(const TPersistent& Source) override;
    // Copies every attribute; fires OnChange once when anything differed.
    void Assign(const TFont& Source);

    int Charset() const { return FCharset; }
    void SetCharset(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    int Size() const { return FSize; }
    void SetSize(int Value);
    // Character height in pixels, negative as the platform's font height is.
    int Height() const;
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    TNotifyEvent OnChange;

    QFont ToQFont() const;
    friend bool operator==(const TFont& a, const TFont& b);

private:
    void Changed();
    int FCharset = DEFAULT_CHARSET;
    TColor FColor = clWindowText;
    std::string FName = "Tahoma";
    TFontPitch FPitch = TFontPitch::fpDefault;
    int FSize = 8;
    TFontStyles FStyle;
};

// The formats a picture can come from; the skin module types JPG, GIF, BMP, PNG and ICO.
enum class TGraphicKind { None, Bitmap, Jpeg, Gif, Png, Icon };

// One picture of any of the formats. A bitmap shown transparent drops the colour of its
// bottom-left pixel, as the platform's bitmaps do; PNG, GIF and icons carry their own alpha.
class TPicture : public TPersistent {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    void Assign(const TPersistent& Source) override;
    void Assign(const TPicture& Source);
    // Decodes `Data` as `Kind`; on failure the picture is unchanged and the result false.
    bool LoadFromData(const std::string& Data, TGraphicKind Kind);
    // As LoadFromData, but only the header is read now (its size); the pixels are decoded when
    // first read or drawn. Data whose size cannot be read from its header is decoded at once.
    bool LoadFromDataDeferred(const std::string& Data, TGraphicKind Kind);
    // Starts decoding the data kept by LoadFromDataDeferred on a worker thread; the first read or
    // drawing then takes that result (waiting for it if need be). Pictures so started decode side
    // by side instead of one after another.
    void DecodeAhead() const;
    bool LoadFromFile(const std::string& Path);
    void SetImage(const QImage& Image, TGraphicKind Kind = TGraphicKind::Bitmap);
    void Clear();

    bool Empty() const { return FKind == TGraphicKind::None || (FImage.isNull() && FPending.empty()); }
    TGraphicKind Kind() const { return FKind; }
    int Width() const { return Empty() ? 0 : FPending.empty() ? FImage.width() : FPendingSize.width(); }
    int Height() const { return Empty() ? 0 : FPending.empty() ? FImage.height() : FPendingSize.height(); }
    const QImage& Image() const {
        Realize();
        return FImage;
    }

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Whether the graphic draws with see-through pixels as it is set now.
    bool IsTransparentNow() const;
    // The pixels as drawn: alpha applied for a transparent bitmap.
    QImage DrawImage() const;
    void Draw(QPainter& Canvas, const QRect& Dest) const;
    // Part `Source` of the picture drawn into `Dest` (scaled when the sizes differ).
    void DrawPart(QPainter& Canvas, const QRect& Dest, const QRect& Source) const;

    TNotifyEvent OnChange;

    // Where the picture was last decoded from: the skin module's serial and the resource code.
    // Any later change of the picture forgets it.
    void SetSkinSource(uint64_t ModuleSerial, const std::string& Code);
    bool IsFromSkin(uint64_t ModuleSerial, const std::string& Code) const {
        return ModuleSerial != 0 && FSkinSerial == ModuleSerial && FSkinCode == Code;
    }

private:
    void Changed();
    // Decodes data kept by LoadFromDataDeferred; data that turns out damaged leaves it empty.
    void Realize() const;
    uint64_t FSkinSerial = 0;
    std::string FSkinCode;
    mutable QImage FImage;
    mutable TGraphicKind FKind = TGraphicKind::None;
    mutable std::string FPending;
    mutable std::shared_future<QImage> FAhead;
    QSize FPendingSize;
    bool FPendingAlpha = false;
    bool FTransparent = false;
    mutable QImage FDrawCache;
    mutable bool FDrawCacheValid = false;
};

// A list of same-sized pictures addressed by index (tab images, grid icons). A picture of another
// size is scaled to the list's size as it is added; the first one added sets the size of an
// empty list whose size was never set.
class TImageList : public TPersistent {
public:
    TImageList() = default;
    TImageList(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // The index of the added picture.
    int Add(const QImage& Image);
    void Clear();
    const QImage& Image(int Index) const { return FImages.at(size_t(Index)); }
    void Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled = true) const;

    TNotifyEvent OnChange;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<QImage> FImages;
};

// A pen as the platform's pens draw: flat ends, the style's dash pattern.
QPen MakePen(TColor Color, int Width, TPenStyle Style);

} // namespace kwo
