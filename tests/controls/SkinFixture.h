#pragma once
// Skin modules made in memory for the kit's tests: coloured-band pictures of each format, texts,
// colours and fonts, written as a real resource-only module and read back through the reader.
#include "controls/ResourceLib.h"
#include "library/Lib.CP949.h"
#include "platform/ResourceModule.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kwo::test {

// A picture of vertical bands, one colour per band of `bandWidth` columns, `height` rows.
inline QImage Bands(const std::vector<QColor>& colours, int bandWidth, int height) {
    QImage img(int(colours.size()) * bandWidth, height, QImage::Format_RGB32);
    for (size_t i = 0; i < colours.size(); ++i)
        for (int x = 0; x < bandWidth; ++x)
            for (int y = 0; y < height; ++y)
                img.setPixel(int(i) * bandWidth + x, y, colours[i].rgb());
    return img;
}

// Horizontal bands: one colour per band of `bandHeight` rows.
inline QImage Rows(const std::vector<QColor>& colours, int width, int bandHeight) {
    QImage img(width, int(colours.size()) * bandHeight, QImage::Format_RGB32);
    for (size_t i = 0; i < colours.size(); ++i)
        for (int y = 0; y < bandHeight; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, int(i) * bandHeight + y, colours[i].rgb());
    return img;
}

// Qt reads GIF but does not write it: a plain GIF89a writer for fixtures of up to 256 colours,
// its LZW stream kept at 9-bit codes by a clear code before the table would grow.
inline std::string EncodeGif(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> palette;
    std::vector<uint8_t> index;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            auto it = std::find(palette.begin(), palette.end(), c);
            if (it == palette.end()) {
                palette.push_back(c);
                it = palette.end() - 1;
            }
            index.push_back(uint8_t(it - palette.begin()));
        }
    palette.resize(256, 0);
    std::string g = "GIF89a";
    auto u16 = [&](int v) {
        g += char(v & 0xFF);
        g += char((v >> 8) & 0xFF);
    };
    u16(img.width());
    u16(img.height());
    g += char(0xF7); // global table of 256 colours
    g += '\0';
    g += '\0';
    for (QRgb c : palette) {
        g += char(qRed(c));
        g += char(qGreen(c));
        g += char(qBlue(c));
    }
    g += ',';
    u16(0);
    u16(0);
    u16(img.width());
    u16(img.height());
    g += '\0';
    g += char(8); // minimum code size
    std::string data;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](int code) {
        acc |= uint32_t(code) << bits;
        bits += 9;
        while (bits >= 8) {
            data += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    emit(256);
    int sinceClear = 0;
    for (uint8_t i : index) {
        if (sinceClear == 250) {
            emit(256);
            sinceClear = 0;
        }
        emit(i);
        ++sinceClear;
    }
    emit(257);
    if (bits > 0)
        data += char(acc & 0xFF);
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        g += char(n);
        g += data.substr(i, n);
    }
    g += '\0';
    g += ';';
    return g;
}

inline std::string Encode(const QImage& img, const char* format) {
    if (std::string(format) == "GIF")
        return EncodeGif(img);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

class SkinBuilder {
public:
    SkinBuilder& Picture(const std::string& type, const std::string& code, const QImage& img) {
        const char* fmt = type == "JPG"   ? "JPG"
                          : type == "BMP" ? "BMP"
                          : type == "ICO" ? "ICO"
                          : type == "GIF" ? "GIF"
                                          : "PNG";
        Items.push_back({type, code, Encode(img, fmt)});
        return *this;
    }
    SkinBuilder& Raw(const std::string& type, const std::string& code, const std::string& data) {
        Items.push_back({type, code, data});
        return *this;
    }
    // Texts are stored in code page 949 as the skin holds them.
    SkinBuilder& Text(const std::string& type, const std::string& code, const std::string& utf8) {
        Items.push_back({type, code, Utf8ToCp949(utf8)});
        return *this;
    }
    std::shared_ptr<TResourceModule> Build() const {
        return TResourceModule::FromBytes(BuildResourceModule(Items));
    }
    std::vector<TResourceItem> Items;
};

} // namespace kwo::test
