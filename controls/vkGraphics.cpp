#include "controls/vkGraphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <optional>

namespace kwo {

QColor ToQColor(TColor c) {
    TColor rgb = ColorToRGB(c);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& c) {
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

namespace {

struct FontSubstitute {
    const char* WindowsName;
    const char* Families; // comma separated, best first
};

// Korean faces go to the Nanum families (fonts-nanum); Latin faces to DejaVu with NanumGothic
// behind them, since the system's captions mix Korean into every face.
const FontSubstitute kFontSubstitutes[] = {
    {"맑은 고딕", "NanumGothic"},
    {"Malgun Gothic", "NanumGothic"},
    {"굴림", "NanumGothic"},
    {"굴림체", "NanumGothicCoding,NanumGothic"},
    {"Gulim", "NanumGothic"},
    {"GulimChe", "NanumGothicCoding,NanumGothic"},
    {"새굴림", "NanumGothic"},
    {"돋움", "NanumGothic"},
    {"돋움체", "NanumGothicCoding,NanumGothic"},
    {"Dotum", "NanumGothic"},
    {"DotumChe", "NanumGothicCoding,NanumGothic"},
    {"나눔고딕", "NanumGothic"},
    {"NanumGothic", "NanumGothic"},
    {"나눔바른고딕", "NanumBarunGothic,NanumGothic"},
    {"바탕", "NanumMyeongjo,NanumGothic"},
    {"바탕체", "NanumMyeongjo,NanumGothic"},
    {"Batang", "NanumMyeongjo,NanumGothic"},
    {"궁서", "NanumMyeongjo,NanumGothic"},
    {"궁서체", "NanumMyeongjo,NanumGothic"},
    {"Gungsuh", "NanumMyeongjo,NanumGothic"},
    {"Tahoma", "DejaVu Sans,NanumGothic"},
    {"Verdana", "DejaVu Sans,NanumGothic"},
    {"Arial", "DejaVu Sans,NanumGothic"},
    {"MS Sans Serif", "DejaVu Sans,NanumGothic"},
    {"Microsoft Sans Serif", "DejaVu Sans,NanumGothic"},
    {"Segoe UI", "DejaVu Sans,NanumGothic"},
    {"MS Shell Dlg", "DejaVu Sans,NanumGothic"},
    {"MS Shell Dlg 2", "DejaVu Sans,NanumGothic"},
    {"Courier New", "DejaVu Sans Mono,NanumGothicCoding"},
    {"Courier", "DejaVu Sans Mono,NanumGothicCoding"},
    {"Consolas", "DejaVu Sans Mono,NanumGothicCoding"},
    {"Fixedsys", "DejaVu Sans Mono,NanumGothicCoding"},
    {"Times New Roman", "DejaVu Serif,NanumMyeongjo"},
};

int MulDiv(int a, int b, int c) {
    return int(std::lround(double(a) * b / c));
}

} // namespace

QStringList SubstituteFontFamilies(const std::string& WindowsName) {
    for (const FontSubstitute& s : kFontSubstitutes)
        if (SameText(s.WindowsName, WindowsName))
            return QString::fromUtf8(s.Families).split(QLatin1Char(','));
    QStringList families;
    if (!WindowsName.empty())
        families << QString::fromStdString(WindowsName);
    families << QStringLiteral("NanumGothic");
    return families;
}

QFont FormFont(int pixels, bool bold) {
    QFont font;
    font.setFamilies(SubstituteFontFamilies("맑은 고딕"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void FillBackground(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// ---- TFont

TFont::TFont() = default;

TFont::TFont(const TFont& Other)
    : TPersistent(), FCharset(Other.FCharset), FColor(Other.FColor), FName(Other.FName), FPitch(Other.FPitch),
      FSize(Other.FSize), FStyle(Other.FStyle) {}

bool operator==(const TFont& a, const TFont& b) {
    return a.FCharset == b.FCharset && a.FColor == b.FColor && a.FName == b.FName && a.FPitch == b.FPitch &&
           a.FSize == b.FSize && a.FStyle == b.FStyle;
}

void TFont::Assign(const TPersistent& Source) {
    if (auto* f = dynamic_cast<const TFont*>(&Source))
        Assign(*f);
}

void TFont::Assign(const TFont& Source) {
    if (&Source == this || *this == Source)
        return;
    FCharset = Source.FCharset;
    FColor = Source.FColor;
    FName = Source.FName;
    FPitch = Source.FPitch;
    FSize = Source.FSize;
    FStyle = Source.FStyle;
    Changed();
}

void TFont::Changed() {
    if (OnChange)
        OnChange(this);
}

void TFont::SetCharset(int Value) {
    if (SetField(FCharset, Value))
        Changed();
}
void TFont::SetColor(TColor Value) {
    if (SetField(FColor, Value))
        Changed();
}
void TFont::SetName(const std::string& Value) {
    if (SetField(FName, Value))
        Changed();
}
void TFont::SetPitch(TFontPitch Value) {
    if (SetField(FPitch, Value))
        Changed();
}
void TFont::SetSize(int Value) {
    if (SetField(FSize, Value))
        Changed();
}
int TFont::Height() const {
    return -MulDiv(FSize, kDesignPixelsPerInch, 72);
}
void TFont::SetHeight(int Value) {
    SetSize(-MulDiv(Value, 72, kDesignPixelsPerInch));
}
void TFont::SetStyle(TFontStyles Value) {
    if (SetField(FStyle, Value))
        Changed();
}

QFont TFont::ToQFont() const {
    QFont f;
    f.setFamilies(SubstituteFontFamilies(FName));
    int px = std::abs(Height());
    f.setPixelSize(px > 0 ? px : 1);
    f.setBold(FStyle.Contains(TFontStyle::fsBold));
    f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
    f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
    // The default pitch asks for none: naming one (even "not fixed") makes a font that differs
    // from the window's own only in that, and Qt sets up a font engine of its own for it.
    if (FPitch != TFontPitch::fpDefault)
        f.setFixedPitch(FPitch == TFontPitch::fpFixed);
    return f;
}

// ---- TPicture

namespace {
const char* FormatOf(TGraphicKind Kind) {
    switch (Kind) {
    case TGraphicKind::Bitmap:
        return "BMP";
    case TGraphicKind::Jpeg:
        return "JPG";
    case TGraphicKind::Gif:
        return "GIF";
    case TGraphicKind::Png:
        return "PNG";
    case TGraphicKind::Icon:
        return "ICO";
    case TGraphicKind::None:
        break;
    }
    return nullptr;
}

// The leading bytes of each format, checked before a decoder sees the data, so a resource of one
// type holding another format is refused as the original's typed loaders refused it.
bool LooksLike(const std::string& d, TGraphicKind Kind) {
    auto starts = [&](const char* magic, size_t n) {
        return d.size() >= n && std::memcmp(d.data(), magic, n) == 0;
    };
    switch (Kind) {
    case TGraphicKind::Bitmap:
        return starts("BM", 2);
    case TGraphicKind::Jpeg:
        return starts("\xFF\xD8", 2);
    case TGraphicKind::Gif:
        return starts("GIF8", 4);
    case TGraphicKind::Png:
        return starts("\x89PNG\r\n\x1A\n", 8);
    case TGraphicKind::Icon:
        return starts("\0\0\1\0", 4);
    case TGraphicKind::None:
        break;
    }
    return false;
}

// Decodes with the decoder of the format named. Unlike QImage::loadFromData this never asks every
// image plug-in whether it knows the data, which loads them all (and their libraries) at the first
// picture even when only the built-in PNG decoder is needed.
QImage Decode(const std::string& d, TGraphicKind Kind) {
    if (d.size() > 0x7FFFFFFF)
        return QImage();
    QByteArray bytes = QByteArray::fromRawData(d.data(), qsizetype(d.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatOf(Kind));
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

uint32_t Be32(const std::string& d, size_t at) {
    return uint32_t(uint8_t(d[at])) << 24 | uint32_t(uint8_t(d[at + 1])) << 16 |
           uint32_t(uint8_t(d[at + 2])) << 8 | uint8_t(d[at + 3]);
}

// What a PNG's header says without decoding it (and so without loading a decoder plug-in): its
// size and whether it will decode with an alpha channel (an alpha colour type or a transparency
// chunk before the pixel data). Anything else is left to the decoder: a JPEG may be turned by it,
// an icon picks among several pictures, a GIF's pixel format is the decoder's choice.
struct THeader {
    QSize Size;
    bool Alpha = false;
};
std::optional<THeader> ReadHeader(const std::string& d, TGraphicKind Kind) {
    if (Kind != TGraphicKind::Png || d.size() < 33 || Be32(d, 8) != 13 || d.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const uint32_t w = Be32(d, 16), h = Be32(d, 20);
    if (w == 0 || h == 0 || w > 0x7FFF || h > 0x7FFF)
        return std::nullopt;
    THeader header{QSize(int(w), int(h)), (uint8_t(d[25]) & 4) != 0};
    for (size_t at = 33; at + 8 <= d.size();) {
        const uint32_t length = Be32(d, at);
        if (d.compare(at + 4, 4, "IDAT") == 0)
            return header;
        if (d.compare(at + 4, 4, "tRNS") == 0)
            header.Alpha = true;
        if (length > d.size() - at - 8)
            break;
        at += 12 + size_t(length);
    }
    return std::nullopt; // no pixel data: let the decoder refuse it now
}
} // namespace

void TPicture::Changed() {
    FDrawCacheValid = false;
    FSkinSerial = 0;
    FSkinCode.clear();
    if (OnChange)
        OnChange(this);
}

void TPicture::SetSkinSource(uint64_t ModuleSerial, const std::string& Code) {
    FSkinSerial = ModuleSerial;
    FSkinCode = Code;
}

void TPicture::Assign(const TPersistent& Source) {
    if (auto* p = dynamic_cast<const TPicture*>(&Source))
        Assign(*p);
}

void TPicture::Assign(const TPicture& Source) {
    if (&Source == this)
        return;
    FImage = Source.FImage;
    FKind = Source.FKind;
    FPending = Source.FPending;
    FAhead = Source.FAhead; // the same data: the same decoding, if one is under way
    FPendingSize = Source.FPendingSize;
    FPendingAlpha = Source.FPendingAlpha;
    FTransparent = Source.FTransparent;
    Changed();
}

bool TPicture::LoadFromData(const std::string& Data, TGraphicKind Kind) {
    if (FormatOf(Kind) == nullptr || !LooksLike(Data, Kind))
        return false;
    const QImage img = Decode(Data, Kind);
    if (img.isNull())
        return false;
    FImage = img;
    FKind = Kind;
    FPending.clear();
    FAhead = {};
    Changed();
    return true;
}

bool TPicture::LoadFromDataDeferred(const std::string& Data, TGraphicKind Kind) {
    const auto header = LooksLike(Data, Kind) ? ReadHeader(Data, Kind) : std::nullopt;
    if (!header)
        return LoadFromData(Data, Kind);
    FImage = QImage();
    FKind = Kind;
    FPending = Data;
    FAhead = {};
    FPendingSize = header->Size;
    FPendingAlpha = header->Alpha;
    Changed();
    return true;
}

void TPicture::DecodeAhead() const {
    if (FPending.empty() || FAhead.valid())
        return;
    // The task keeps its own copy of the data: the picture may change or go meanwhile.
    auto task = std::make_shared<std::packaged_task<QImage()>>(
        [data = FPending, kind = FKind] { return Decode(data, kind); });
    FAhead = task->get_future().share();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
}

void TPicture::Realize() const {
    if (FPending.empty())
        return;
    const std::string data = std::move(FPending);
    FPending.clear();
    const QImage img = FAhead.valid() ? FAhead.get() : Decode(data, FKind);
    FAhead = {};
    if (!img.isNull())
        FImage = img;
    else
        FKind = TGraphicKind::None;
    FDrawCacheValid = false;
}

bool TPicture::LoadFromFile(const std::string& Path) {
    QFile f(QString::fromStdString(Path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    std::string data(bytes.constData(), size_t(bytes.size()));
    for (TGraphicKind k :
         {TGraphicKind::Png, TGraphicKind::Bitmap, TGraphicKind::Jpeg, TGraphicKind::Gif, TGraphicKind::Icon})
        if (LooksLike(data, k))
            return LoadFromData(data, k);
    return false;
}

void TPicture::SetImage(const QImage& Image, TGraphicKind Kind) {
    FPending.clear();
    FAhead = {};
    FImage = Image;
    FKind = Image.isNull() ? TGraphicKind::None : Kind;
    Changed();
}

void TPicture::Clear() {
    if (FKind == TGraphicKind::None && FImage.isNull() && FPending.empty())
        return;
    FPending.clear();
    FAhead = {};
    FImage = QImage();
    FKind = TGraphicKind::None;
    Changed();
}

void TPicture::SetTransparent(bool Value) {
    if (SetField(FTransparent, Value)) {
        FDrawCacheValid = false;
        // Only a bitmap looks different; the others carry their own transparency.
        if (FKind == TGraphicKind::Bitmap)
            Changed();
    }
}

bool TPicture::IsTransparentNow() const {
    if (!FPending.empty() && FKind == TGraphicKind::Png)
        return FPendingAlpha;
    Realize();
    switch (FKind) {
    case TGraphicKind::Bitmap:
        return FTransparent;
    case TGraphicKind::Png:
    case TGraphicKind::Gif:
        return FImage.hasAlphaChannel();
    case TGraphicKind::Icon:
        return true;
    default:
        return false;
    }
}

QImage TPicture::DrawImage() const {
    Realize();
    if (Empty())
        return QImage();
    // A picture without a colour key draws as it was decoded; a converted copy kept beside it would
    // only double what an opaque picture holds for as long as it is shown.
    const bool keyed = FKind == TGraphicKind::Bitmap && FTransparent;
    const QImage::Format format = FImage.format();
    if (!keyed && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                   format == QImage::Format_ARGB32_Premultiplied))
        return FImage;
    if (FDrawCacheValid)
        return FDrawCache;
    QImage img = FImage.convertToFormat(QImage::Format_ARGB32);
    if (FKind == TGraphicKind::Bitmap && FTransparent) {
        const QRgb key = img.pixel(0, img.height() - 1) | 0xFF000000u;
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((line[x] | 0xFF000000u) == key)
                    line[x] = 0;
        }
    }
    FDrawCache = img;
    FDrawCacheValid = true;
    return img;
}

void TPicture::Draw(QPainter& Canvas, const QRect& Dest) const {
    if (!Empty())
        DrawPart(Canvas, Dest, QRect(0, 0, Width(), Height()));
}

void TPicture::DrawPart(QPainter& Canvas, const QRect& Dest, const QRect& Source) const {
    if (Empty() || Dest.isEmpty() || Source.isEmpty())
        return;
    Canvas.drawImage(Dest, DrawImage(), Source);
}

// ---- TImageList

int TImageList::Add(const QImage& Image) {
    if (FImages.empty() && FWidth == 0 && FHeight == 0) {
        FWidth = Image.width();
        FHeight = Image.height();
    }
    QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    if (img.size() != QSize(FWidth, FHeight))
        img = img.scaled(FWidth, FHeight);
    FImages.push_back(img);
    if (OnChange)
        OnChange(this);
    return int(FImages.size()) - 1;
}

void TImageList::Clear() {
    if (FImages.empty())
        return;
    FImages.clear();
    if (OnChange)
        OnChange(this);
}

void TImageList::Draw(QPainter& Canvas, int X, int Y, int Index, bool Enabled) const {
    if (Index < 0 || Index >= Count())
        return;
    if (Enabled) {
        Canvas.drawImage(X, Y, FImages[size_t(Index)]);
        return;
    }
    // Disabled: the picture in grey, as the platform's image lists draw a disabled image.
    QImage grey = FImages[size_t(Index)];
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    Canvas.drawImage(X, Y, grey);
}

QPen MakePen(TColor Color, int Width, TPenStyle Style) {
    QPen pen(ToQColor(Color));
    pen.setWidth(Width);
    switch (Style) {
    case TPenStyle::psSolid:
    case TPenStyle::psInsideFrame:
        pen.setStyle(Qt::SolidLine);
        break;
    case TPenStyle::psDash:
        pen.setStyle(Qt::DashLine);
        break;
    case TPenStyle::psDot:
        pen.setStyle(Qt::DotLine);
        break;
    case TPenStyle::psDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case TPenStyle::psDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    case TPenStyle::psClear:
        pen.setStyle(Qt::NoPen);
        break;
    }
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace kwo
