// Draws the default skin's pictures from the manifest: one consistent look (a navy and blue
// palette, rounded buttons, flat panels with their titles) so every screen has clean pictures of
// the sizes its forms expect. Run at build time; writes <code>.<ext> into the output folder.
#include "skin/SkinManifest.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

using kwo::skin::ManifestEntry;

namespace {

// The palette shared by every picture: kNavy carries titles, headers and line strokes, while kBlue
// and kBlueDark carry the pressed, primary and checked states as fill and border.
const QColor kNavy(0x1F, 0x3A, 0x5F);
const QColor kBlue(0x2E, 0x6F, 0xD8);
const QColor kBlueDark(0x1C, 0x4F, 0xA8);
// The one-pixel border colour of unpressed buttons, inputs, page numbers and off tabs; the "line"
// style is a picture filled with it.
const QColor kLine(0xC4, 0xCB, 0xD6);
const QColor kText(0x33, 0x33, 0x33);
// Fill of the disabled button and the unselected tab.
const QColor kGreyFill(0xE4, 0xE7, 0xEC);
// The colour of a disabled navigation arrow and of the delete cross.
const QColor kGreyText(0x9A, 0xA1, 0xAC);
// A disabled button's caption: greyer than the others, yet as readable on the grey fill as the
// kit's disabled captions are.
const QColor kDisabledCaption(0x55, 0x5B, 0x66);
// Light background of a panel's title band, the search strip and the empty slot.
const QColor kPanel(0xF5, 0xF7, 0xFA);

// Sizes are set in pixels, not points, so a title's height follows the picture's pixels whatever
// resolution the offscreen platform reports; the second family is asked for when the first is not
// installed.
QFont Face(int pixels, bool bold = false) {
    QFont f;
    f.setFamilies({QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// An invalid border colour, such as a default QColor, draws no outline. The half-pixel inset puts
// the one-pixel pen on pixel centres, so a 100x30 box is stroked from 0.5 to 99.5 and its border
// falls whole inside the picture.
void RoundedBox(QPainter& p, const QRectF& r, const QColor& fill, const QColor& border, qreal radius = 4) {
    p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

// An empty text draws nothing and leaves the painter's pen and font as they were. Wrapped titles
// keep their size; a single-line title loses one pixel at a time while it is wider than the rect
// less 4, and never goes below 8 px. For example, a 14 px title 120 px wide in a 100 px rect steps
// down until it measures 96 px or less.
void Title(QPainter& p, const QRect& r, const QString& text, const QColor& colour, int px, bool bold,
           int flags) {
    if (text.isEmpty())
        return;
    // A single-line title shrinks until it fits its picture.
    while (!(flags & Qt::TextWordWrap) && px > 8 &&
           QFontMetrics(Face(px, bold)).horizontalAdvance(text) > r.width() - 4)
        --px;
    // The font is built again at the size the loop settled on, so the drawn text matches what was
    // measured.
    p.setPen(colour);
    p.setFont(Face(px, bold));
    p.drawText(r, flags, text);
}

// An arrow head, optionally doubled (first, last), pointing left or right, up or down.
void Arrow(QPainter& p, const QPointF& c, qreal s, int dx, int dy, const QColor& colour) {
    // Two strokes, not a filled triangle. The tip lies s/2 ahead of the centre along the chosen
    // axis: with the centre at (10,10), s=5 and dx=1 the path runs (7.5,5) to (12.5,10) to
    // (7.5,15). dx takes priority; dy is used only when dx is zero, and -1 points up.
    QPainterPath path;
    if (dx != 0) {
        path.moveTo(c.x() - dx * s / 2, c.y() - s);
        path.lineTo(c.x() + dx * s / 2, c.y());
        path.lineTo(c.x() - dx * s / 2, c.y() + s);
    } else {
        path.moveTo(c.x() - s, c.y() - dy * s / 2);
        path.lineTo(c.x(), c.y() + dy * s / 2);
        path.lineTo(c.x() + s, c.y() - dy * s / 2);
    }
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// The weather pictures: a sun, clouds and what falls from them, drawn in a 64-unit box and scaled
// to the picture, so one drawing serves every size the screens ask for.
void Sun(QPainter& p, const QPointF& c, qreal radius) {
    // Eight rays at 45-degree steps, each running from 1.35 to 1.75 radii out with a width of 0.22
    // radii; for radius 13 that is 17.55 to 22.75 units from the centre, outside the disc.
    p.setPen(QPen(QColor(0xF5, 0xA6, 0x23), radius * 0.22, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45.0);
        p.drawLine(t.map(QPointF(0, -radius * 1.35)), t.map(QPointF(0, -radius * 1.75)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC1, 0x2E));
    p.drawEllipse(c, radius, radius);
}

// A rounded band over the lower 55% of the box and two overlapping puffs above it. simplified()
// merges the three shapes into one outline, so the darker border runs only round the outside and
// not across the overlaps.
void Cloud(QPainter& p, const QRectF& box, const QColor& fill) {
    QPainterPath path;
    const qreal w = box.width(), h = box.height();
    path.addRoundedRect(QRectF(box.left(), box.top() + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    path.addEllipse(QRectF(box.left() + w * 0.12, box.top() + h * 0.2, w * 0.42, h * 0.6));
    path.addEllipse(QRectF(box.left() + w * 0.36, box.top(), w * 0.5, h * 0.75));
    p.setPen(QPen(fill.darker(125), 1.5));
    p.setBrush(fill);
    p.drawPath(path.simplified());
}

// Drops are spaced 12 units apart from x=20, so three of them sit at 20, 32 and 44; odd ones are
// drawn 5 units lower for a staggered fall. A flake is three 8-unit strokes at 0, 60 and 120
// degrees; mixed turns only the odd drops into flakes, which is how sleet gets both.
void Drops(QPainter& p, qreal top, int count, bool flakes, bool mixed) {
    for (int i = 0; i < count; ++i) {
        const qreal x = 20 + i * 12;
        const bool flake = flakes || (mixed && i % 2 == 1);
        if (flake) {
            p.setPen(QPen(QColor(0x6F, 0xA8, 0xDC), 2, Qt::SolidLine, Qt::RoundCap));
            const QPointF c(x, top + 6 + (i % 2) * 5);
            for (int k = 0; k < 3; ++k) {
                QTransform t;
                t.translate(c.x(), c.y());
                t.rotate(k * 60.0);
                p.drawLine(t.map(QPointF(-4, 0)), t.map(QPointF(4, 0)));
            }
        } else {
            p.setPen(QPen(QColor(0x2E, 0x6F, 0xD8), 2.6, Qt::SolidLine, Qt::RoundCap));
            // A rain drop is a slanted 9-unit stroke leaning left as it falls.
            p.drawLine(QPointF(x + 2, top + (i % 2) * 5), QPointF(x - 2, top + 9 + (i % 2) * 5));
        }
    }
}

void Weather(QPainter& p, const QRect& r, const std::string& kind) {
    // The scale is undone by restore, so the caller's painter comes back unscaled. Width and
    // height are scaled apart, so a picture that is not square stretches the drawing.
    p.save();
    p.scale(r.width() / 64.0, r.height() / 64.0);
    const QColor white(0xF4, 0xF6, 0xF9), grey(0xB8, 0xC0, 0xCC), dark(0x7D, 0x87, 0x96);
    if (kind == "clear") {
        Sun(p, QPointF(32, 32), 13);
    } else if (kind == "partly") {
        Sun(p, QPointF(24, 24), 11);
        Cloud(p, QRectF(22, 30, 36, 24), white);
    } else if (kind == "cloudy") {
        Sun(p, QPointF(20, 20), 9);
        Cloud(p, QRectF(8, 22, 50, 32), white);
    } else if (kind == "overcast") {
        Cloud(p, QRectF(18, 10, 40, 26), grey);
        Cloud(p, QRectF(6, 24, 50, 32), dark);
    } else if (kind == "rain" || kind == "sleet" || kind == "snow") {
        // Rain hangs under a grey cloud, sleet and snow under a white one.
        Cloud(p, QRectF(8, 6, 48, 32), kind == "rain" ? grey : white);
        Drops(p, 42, 3, kind == "snow", kind == "sleet");
    } else if (kind == "shower") {
        Sun(p, QPointF(20, 16), 9);
        Cloud(p, QRectF(12, 14, 46, 28), grey);
        Drops(p, 46, 3, false, false);
    } else if (kind == "thunder") {
        Cloud(p, QRectF(8, 4, 48, 32), dark);
        QPainterPath bolt;
        bolt.moveTo(34, 34);
        bolt.lineTo(24, 48);
        bolt.lineTo(31, 48);
        bolt.lineTo(27, 60);
        bolt.lineTo(40, 43);
        bolt.lineTo(33, 43);
        bolt.closeSubpath();
        p.setPen(QPen(QColor(0xD9, 0x8C, 0x00), 1));
        p.setBrush(QColor(0xFF, 0xC1, 0x2E));
        p.drawPath(bolt);
    } else if (kind == "fog") {
        Cloud(p, QRectF(10, 4, 44, 28), white);
        p.setPen(QPen(grey, 3.5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(10 + (i % 2) * 6, 40 + i * 8), QPointF(54 - (i % 2) * 6, 40 + i * 8));
    } else {
        // The painter is restored before throwing so its save and restore stay balanced; the
        // exception ends the run in main's handler.
        p.restore();
        throw std::runtime_error("unknown weather kind " + kind);
    }
    p.restore();
}

// The sample pictures of the shop and the messaging screens: a phone showing a message, a
// monitor showing a package's camera tiles, one camera tile. They are drawn, not photographed,
// so they stay in the skin's palette and sizes.
const QColor kPhoneBody(0x26, 0x2F, 0x3D);
// Bottom colour of a camera tile's gradient and the fill of the single cctv-tile picture.
const QColor kScreenDark(0x1B, 0x27, 0x38);

// A camera: a body, its lens and the mount, centred on `c`, `size` wide.
void CameraGlyph(QPainter& p, const QPointF& c, qreal size, const QColor& colour) {
    p.save();
    // The pen grows with the glyph but never thins below 1.2 px.
    p.setPen(QPen(colour, std::max<qreal>(1.2, size / 18)));
    p.setBrush(Qt::NoBrush);
    // The body spans from size/2 left of the centre over 78% of the size, so its right edge is
    // 0.28 size right of the centre; the lens trapezoid fills the last 0.22 size up to the glyph's
    // right edge.
    const QRectF body(c.x() - size / 2, c.y() - size * 0.22, size * 0.78, size * 0.44);
    p.drawRoundedRect(body, size * 0.06, size * 0.06);
    QPainterPath lens;
    lens.moveTo(body.right(), c.y() - size * 0.08);
    lens.lineTo(c.x() + size / 2, c.y() - size * 0.2);
    lens.lineTo(c.x() + size / 2, c.y() + size * 0.2);
    lens.lineTo(body.right(), c.y() + size * 0.08);
    p.drawPath(lens);
    // The mount: a short post under the body, then a foot across it.
    p.drawLine(QPointF(c.x() - size * 0.2, body.bottom()),
               QPointF(c.x() - size * 0.2, body.bottom() + size * 0.16));
    p.drawLine(QPointF(c.x() - size * 0.34, body.bottom() + size * 0.16),
               QPointF(c.x() - size * 0.06, body.bottom() + size * 0.16));
    p.restore();
}

// A one-pixel line round the picture's edge in the pen's colour, filled pixel by pixel: a stroked
// rectangle under the antialiased painter gives half-tone sides and corners.
void Outline(QPainter& p, const QRect& r) {
    // Takes its colour from the current pen, so callers set the pen first. fillRect is not
    // smoothed, so each side is exactly one pixel; a QRect's bottom() and right() are the last
    // pixel row and column inside it.
    const QColor c = p.pen().color();
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), c);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), c);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), c);
}

// One recorder channel: a dark picture with its camera and channel name.
void CameraTile(QPainter& p, const QRectF& r, const QString& name, bool recording) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x34, 0x4B, 0x6C));
    g.setColorAt(1, kScreenDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(r);
    // Both the glyph and the name scale with the tile's shorter side: a 100x60 tile gets a 25.2 px
    // glyph and an 8 px name, since 60/7 rounds down to 8 and 8 is also the floor.
    const qreal glyph = std::min(r.width(), r.height()) * 0.42;
    CameraGlyph(p, r.center(), glyph, QColor(0xC9, 0xD4, 0xE3));
    const int px = std::max(8, int(std::min(r.width(), r.height()) / 7));
    p.setPen(QColor(0xE8, 0xEE, 0xF6));
    p.setFont(Face(px, true));
    p.drawText(r.adjusted(px / 2.0, px / 3.0, 0, 0), Qt::AlignLeft | Qt::AlignTop, name);
    if (recording) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE5, 0x3B, 0x3B));
        // The red recording dot sits one font size in from the top-right corner, with a radius of
        // a third of that size.
        p.drawEllipse(QPointF(r.right() - px, r.top() + px), px / 3.0, px / 3.0);
    }
}

// A package's monitor: its cameras' tiles on the recorder's split screen, on a stand, and the
// package's name under it.
void CctvSample(QPainter& p, const QRect& r, int cameras, const QString& title) {
    // The smallest square-ish grid that holds every camera: 5 cameras give 3 columns and 2 rows,
    // 16 give 4 by 4.
    const int columns = int(std::ceil(std::sqrt(double(cameras))));
    const int rows = (cameras + columns - 1) / columns;
    // The monitor covers 84% of the width starting at 8%, and 72% of the height below an 8 px top
    // margin; its screen sits 9 px inside the bezel.
    const QRectF monitor(r.width() * 0.08, 8, r.width() * 0.84, r.height() * 0.72);
    RoundedBox(p, monitor.toRect(), kPhoneBody, kPhoneBody.darker(130), 8);
    const QRectF screen = monitor.adjusted(9, 9, -9, -9);
    p.fillRect(screen, Qt::black);
    const qreal gap = 2;
    // Tiles share the screen evenly after the 2-px gaps between them.
    const qreal w = (screen.width() - gap * (columns - 1)) / columns;
    const qreal h = (screen.height() - gap * (rows - 1)) / rows;
    for (int i = 0; i < columns * rows; ++i) {
        const QRectF tile(screen.left() + (i % columns) * (w + gap), screen.top() + (i / columns) * (h + gap),
                          w, h);
        // Only the first channel shows the recording dot; grid cells beyond the camera count are
        // filled near-black as unused splits.
        if (i < cameras)
            CameraTile(p, tile, QStringLiteral("CH%1").arg(i + 1), i == 0);
        else
            p.fillRect(tile, QColor(0x10, 0x16, 0x20));
    }
    // The stand widens from 32 to 44 px over 18 px, and a 120x6 base sits under it; the title area
    // starts 26 px below the monitor, just under the base.
    const qreal mid = r.width() / 2.0;
    QPainterPath stand;
    stand.moveTo(mid - 16, monitor.bottom());
    stand.lineTo(mid + 16, monitor.bottom());
    stand.lineTo(mid + 22, monitor.bottom() + 18);
    stand.lineTo(mid - 22, monitor.bottom() + 18);
    stand.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kPhoneBody);
    p.drawPath(stand);
    p.drawRoundedRect(QRectF(mid - 60, monitor.bottom() + 18, 120, 6), 3, 3);
    Title(p, QRect(0, int(monitor.bottom()) + 26, r.width(), r.height() - int(monitor.bottom()) - 26), title,
          kNavy, 16, true, Qt::AlignCenter);
}

// A phone's face: the body, the speaker and the button, and the screen's bounds.
QRectF PhoneFace(QPainter& p, const QRectF& body) {
    // Every proportion is taken from the body's width, so the phone keeps its shape at any size.
    // The screen starts 0.28 widths below the top and ends 0.28 widths above the bottom, leaving
    // room for the speaker and camera dot above and the round button below.
    const qreal radius = body.width() * 0.11;
    p.setPen(QPen(kPhoneBody.darker(140), 1));
    p.setBrush(kPhoneBody);
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const qreal side = body.width() * 0.05;
    const QRectF screen(body.left() + side, body.top() + body.width() * 0.28, body.width() - 2 * side,
                        body.height() - body.width() * 0.56);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4A, 0x55, 0x66));
    p.drawRoundedRect(QRectF(body.center().x() - body.width() * 0.12, body.top() + body.width() * 0.12,
                             body.width() * 0.24, body.width() * 0.035),
                      2, 2);
    p.drawEllipse(QPointF(body.center().x() - body.width() * 0.2, body.top() + body.width() * 0.137),
                  body.width() * 0.02, body.width() * 0.02);
    const qreal button = body.width() * 0.09;
    p.setPen(QPen(QColor(0x4A, 0x55, 0x66), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(body.center().x(), screen.bottom() + (body.bottom() - screen.bottom()) / 2), button,
                  button);
    // The screen is whitened last and its rect returned so callers draw the display's contents on
    // top.
    p.fillRect(screen, Qt::white);
    return screen;
}

// The messaging preview's phone: the form lays the number and the message over its screen.
void PhoneFrame(QPainter& p, const QRect& r) {
    // Below a 16 px status line with a fixed clock sits a lighter 38 px band for the number; the
    // divider is drawn over that band's last row.
    const QRectF screen = PhoneFace(p, QRectF(r));
    // The status line and the band the receiver's number is written on.
    p.fillRect(QRectF(screen.left(), screen.top(), screen.width(), 16), QColor(0xE4, 0xE7, 0xEC));
    p.setPen(kText);
    p.setFont(Face(10, true));
    p.drawText(QRectF(screen.left() + 8, screen.top(), screen.width() - 16, 16),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("12:30"));
    p.fillRect(QRectF(screen.left(), screen.top() + 16, screen.width(), 38), QColor(0xF5, 0xF7, 0xFA));
    p.fillRect(QRectF(screen.left(), screen.top() + 53, screen.width(), 1), kLine);
}

// An alert's sample: a phone rising from the card's foot with the message received.
void SmsSample(QPainter& p, const QRect& r, const QString& sender, const QStringList& lines) {
    // The body is 1.4 times the card's height and starts 12 px down, so the phone runs off the
    // card's bottom; the clip one pixel inside the card cuts it there and keeps the card's border
    // whole. restore removes the clip again.
    RoundedBox(p, r, QColor(0xEE, 0xF2, 0xF8), QColor(0xDF, 0xE3, 0xE8), 8);
    const qreal width = r.width() * 0.72;
    const QRectF body((r.width() - width) / 2, 12, width, r.height() * 1.4);
    p.save();
    p.setClipRect(QRectF(r).adjusted(1, 1, -1, -1));
    const QRectF screen = PhoneFace(p, body);
    p.fillRect(QRectF(screen.left(), screen.top(), screen.width(), 22), QColor(0xF5, 0xF7, 0xFA));
    p.setPen(kNavy);
    p.setFont(Face(11, true));
    p.drawText(QRectF(screen.left() + 8, screen.top(), screen.width() - 16, 22),
               Qt::AlignLeft | Qt::AlignVCenter, sender);
    const QFont font = Face(11);
    const QFontMetricsF fm(font);
    qreal textWidth = 0;
    // The bubble is the widest line plus 16 px, capped at the screen width less 16, and each line
    // gets the font's height plus 2. An empty body still yields one empty line, so the bubble is
    // one line high and 16 px wide.
    for (const QString& line : lines)
        textWidth = std::max(textWidth, fm.horizontalAdvance(line));
    const qreal lineHeight = fm.height() + 2;
    const QRectF bubble(screen.left() + 8, screen.top() + 32, std::min(screen.width() - 16, textWidth + 16),
                        lines.size() * lineHeight + 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE3, 0xED, 0xFB));
    p.drawRoundedRect(bubble, 8, 8);
    p.setPen(kText);
    p.setFont(font);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(
            QRectF(bubble.left() + 8, bubble.top() + 6 + i * lineHeight, bubble.width() - 12, lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    p.restore();
}

// The screen samples by style; false for the other styles.
bool DrawScreenSample(QPainter& p, const ManifestEntry& e) {
    // Returns true when the style was drawn here, and Render then skips its own styles; any other
    // style returns false without painting.
    const std::string& s = e.Style;
    const QRect r(0, 0, e.Width, e.Height);
    const QString title = QString::fromStdString(e.Text);
    if (s == "phone") {
        PhoneFrame(p, r);
    } else if (s == "sms-sample") {
        SmsSample(p, r, title, QString::fromStdString(e.Body).split(QLatin1Char('|')));
    } else if (s.rfind("cctv-sample-", 0) == 0) {
        // The camera count follows the 12-character prefix: "cctv-sample-9" gives 9 and a 3x3
        // grid. A missing or non-numeric count reads as 0 and is raised to 1; counts above 16
        // become 16.
        CctvSample(p, r, std::clamp(std::atoi(s.c_str() + 12), 1, 16), title);
    } else if (s == "cctv-tile") {
        p.fillRect(r, kScreenDark);
        // The glyph is centred at 42% of the height, and the title fills a band from 68% to 92% of
        // it at one eighth of the height, never under 10 px.
        CameraGlyph(p, QPointF(e.Width / 2.0, e.Height * 0.42), std::min(e.Width, e.Height) * 0.42,
                    QColor(0xC9, 0xD4, 0xE3));
        Title(p, QRect(0, int(e.Height * 0.68), e.Width, int(e.Height * 0.24)), title,
              QColor(0xE8, 0xEE, 0xF6), std::max(10, e.Height / 8), true, Qt::AlignCenter);
    } else {
        return false;
    }
    return true;
}

// The menu tiles' pictograms: one line drawing each in a 64-unit box, navy strokes with blue
// accents, so the tiles read as one family and none is mistaken for another.
void MenuPictogram(QPainter& p, const QRectF& box, const std::string& kind) {
    // Translating then scaling maps the 64-unit drawing onto the box; pen widths scale too, so the
    // 4-unit ink is 2.5 px in a 40 px box.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 64.0, box.height() / 64.0);
    const QPen ink(kNavy, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thin(kNavy, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    if (kind == "messages") {
        // A speech bubble with three dots.
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 8, 52, 36), 9, 9);
        QPainterPath tail;
        tail.moveTo(16, 40);
        tail.lineTo(12, 56);
        tail.lineTo(30, 42);
        tail.closeSubpath();
        p.setBrush(Qt::white);
        // united merges the tail into the bubble so the outline does not cross where they join.
        p.drawPath(bubble.united(tail));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        for (int x : {20, 32, 44})
            p.drawEllipse(QPointF(x, 26), 4, 4);
    } else if (kind == "marketing") {
        // A megaphone with its sound.
        QPainterPath horn;
        horn.moveTo(8, 24);
        horn.lineTo(20, 24);
        horn.lineTo(42, 10);
        horn.lineTo(42, 50);
        horn.lineTo(20, 36);
        horn.lineTo(8, 36);
        horn.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(horn);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(16, 38), QPointF(20, 54));
        p.setPen(thin);
        // Arc angles are in sixteenths of a degree; both arcs are centred on three o'clock, so the
        // sound spreads to the right of the horn.
        p.drawArc(QRectF(40, 18, 14, 24), -60 * 16, 120 * 16);
        p.drawArc(QRectF(40, 10, 22, 40), -55 * 16, 110 * 16);
    } else if (kind == "fund") {
        // A public building: a pediment on columns.
        QPainterPath roof;
        roof.moveTo(6, 22);
        roof.lineTo(32, 6);
        roof.lineTo(58, 22);
        roof.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(roof);
        p.drawLine(QPointF(6, 56), QPointF(58, 56));
        p.drawLine(QPointF(10, 50), QPointF(54, 50));
        for (int x : {14, 26, 38, 50})
            p.drawLine(QPointF(x, 28), QPointF(x, 46));
    } else if (kind == "partners") {
        // A shop front under a striped awning.
        p.drawRect(QRectF(12, 26, 40, 30));
        p.setBrush(kBlue);
        QPainterPath awning;
        awning.moveTo(8, 24);
        awning.lineTo(14, 8);
        awning.lineTo(50, 8);
        awning.lineTo(56, 24);
        awning.closeSubpath();
        p.drawPath(awning);
        p.setPen(thin);
        // The two thin strokes split the awning into stripes, then the pen and an empty brush
        // return for the door and window outlines.
        p.drawLine(QPointF(26, 9), QPointF(24, 23));
        p.drawLine(QPointF(38, 9), QPointF(40, 23));
        p.setPen(ink);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(28, 38, 10, 18));
        p.drawRect(QRectF(16, 32, 8, 8));
    } else if (kind == "sales") {
        // A bar chart with a rising line.
        p.drawLine(QPointF(8, 8), QPointF(8, 56));
        p.drawLine(QPointF(8, 56), QPointF(58, 56));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(16, 40, 9, 12));
        p.drawRect(QRectF(30, 30, 9, 22));
        p.drawRect(QRectF(44, 20, 9, 32));
        p.setPen(thin);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(14, 32), QPointF(28, 22), QPointF(38, 24), QPointF(54, 8)}));
    } else if (kind == "loan") {
        // A banknote and a coin.
        p.drawRoundedRect(QRectF(4, 12, 46, 28), 4, 4);
        p.drawEllipse(QPointF(27, 26), 7, 7);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(44, 42), 14, 14);
        // A white symbol drawn over the blue coin.
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(
            QPolygonF({QPointF(37, 36), QPointF(40, 49), QPointF(44, 38), QPointF(48, 49), QPointF(51, 36)}));
        p.drawLine(QPointF(36, 42), QPointF(52, 42));
    } else if (kind == "alerts") {
        // A phone with a bell in front of it.
        p.drawRoundedRect(QRectF(8, 4, 28, 54), 5, 5);
        p.drawLine(QPointF(18, 50), QPointF(26, 50));
        QPainterPath bell;
        bell.moveTo(34, 46);
        bell.cubicTo(38, 42, 38, 36, 38, 30);
        bell.cubicTo(38, 22, 44, 18, 47, 18);
        bell.cubicTo(50, 18, 56, 22, 56, 30);
        bell.cubicTo(56, 36, 56, 42, 60, 46);
        bell.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(bell);
        p.drawEllipse(QPointF(47, 51), 3, 3);
    } else if (kind == "instalment") {
        // A card cut into equal parts.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 12, 56, 38), 5, 5);
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        p.drawRect(QRectF(6, 20, 52, 7));
        p.setBrush(kBlue);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(10 + i * 12, 35, 9, 8), 2, 2);
    } else if (kind == "hair") {
        // Open scissors.
        p.setPen(ink);
        p.drawLine(QPointF(24, 40), QPointF(46, 6));
        p.drawLine(QPointF(40, 40), QPointF(18, 6));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(20, 48), 8, 8);
        p.drawEllipse(QPointF(44, 48), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(32, 22), 4, 4);
    } else if (kind == "cctv") {
        // A camera on a wall arm.
        QPainterPath body;
        body.moveTo(6, 18);
        body.lineTo(46, 8);
        body.lineTo(50, 26);
        body.lineTo(10, 36);
        body.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(50, 15), QPointF(58, 13));
        p.drawLine(QPointF(30, 31), QPointF(32, 46));
        p.drawLine(QPointF(32, 46), QPointF(50, 46));
        p.drawLine(QPointF(50, 38), QPointF(50, 56));
    } else if (kind == "plugin") {
        // A puzzle piece: a program added to the menu.
        QPainterPath piece;
        piece.addRect(QRectF(10, 18, 36, 36));
        piece.addEllipse(QPointF(28, 14), 7, 7);
        piece.addEllipse(QPointF(50, 36), 7, 7);
        p.setBrush(kBlue);
        // simplified joins the square and its two knobs into one piece with a single outline.
        p.drawPath(piece.simplified());
    } else if (kind == "office") {
        // A desktop screen with a small chart on it.
        p.drawRoundedRect(QRectF(6, 8, 52, 36), 3, 3);
        p.drawLine(QPointF(32, 44), QPointF(32, 52));
        p.drawLine(QPointF(20, 54), QPointF(44, 54));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(16, 28, 7, 10));
        p.drawRect(QRectF(28, 22, 7, 16));
        p.drawRect(QRectF(40, 16, 7, 22));
    } else {
        // As in Weather, restore before throwing keeps the painter's saves balanced.
        p.restore();
        throw std::runtime_error("unknown menu pictogram " + kind);
    }
    p.restore();
}

// A menu tile: the pictogram on a round light field above the tile's title; the pressed tile is
// filled blue with a white field, so the pictogram reads the same on both.
void MenuTile(QPainter& p, const ManifestEntry& e, bool on, const std::string& kind, const QString& title) {
    const QRect r(0, 0, e.Width, e.Height);
    // The pressed tile is blue with a darker border; the others are white with the light border.
    RoundedBox(p, r, on ? kBlue : QColor(Qt::white), on ? kBlueDark : kLine, 10);
    // The field's diameter is the smaller of 46% of the width and 48% of the height. For a 120x140
    // tile: d is 55.2, the field spans y 14 to 69.2, the pictogram box is inset 9.9 on each side
    // to 35.3 wide, and the title starts at y 73.
    const qreal d = std::min(e.Width * 0.46, e.Height * 0.48);
    const QRectF field((e.Width - d) / 2, e.Height * 0.1, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? QColor(Qt::white) : QColor(0xE3, 0xED, 0xFB));
    p.drawEllipse(field);
    const qreal inset = d * 0.18;
    MenuPictogram(p, field.adjusted(inset, inset, -inset, -inset), kind);
    const int top = int(field.bottom()) + 4;
    // Titles here wrap, so Title keeps them at 15 px instead of shrinking them.
    Title(p, QRect(4, top, e.Width - 8, e.Height - top - 6), title, on ? QColor(Qt::white) : kNavy, 15, true,
          Qt::AlignCenter | Qt::TextWordWrap);
}

QImage Render(const ManifestEntry& e) {
    // The picture starts transparent, so whatever a style leaves unpainted stays transparent in a
    // PNG; main flattens the other formats onto white.
    QImage img(e.Width, e.Height, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRect r = img.rect();
    const QString title = QString::fromStdString(e.Text);
    const std::string& s = e.Style;
    // True for any style longer than four characters that ends in "-dis"; of the styles below,
    // only the navigation arrows read it.
    const bool dis = s.size() > 4 && s.compare(s.size() - 4, 4, "-dis") == 0;

    // The screen samples are already drawn, so no other style is tried.
    if (DrawScreenSample(p, e)) {
    } else if (s == "header") {
        QLinearGradient g(0, 0, 0, e.Height);
        g.setColorAt(0, kNavy.lighter(115));
        g.setColorAt(1, kNavy);
        p.fillRect(r, g);
        // The header's title is two fifths of its height and at least 12 px: a 40 px header gives
        // 16 px.
        Title(p, r.adjusted(16, 0, 0, 0), title, Qt::white, std::max(12, e.Height * 2 / 5), true,
              Qt::AlignLeft | Qt::AlignVCenter);
    } else if (s == "btn-p") {
        RoundedBox(p, r, kBlue, kBlueDark);
    } else if (s == "btn-n") {
        RoundedBox(p, r, Qt::white, kLine);
    } else if (s == "btn-on") {
        RoundedBox(p, r, kBlueDark, kNavy);
    } else if (s == "btn-sel") {
        RoundedBox(p, r, QColor(0xE3, 0xED, 0xFB), kBlue);
    } else if (s == "btn-dis") {
        RoundedBox(p, r, kGreyFill, kLine);
    } else if (s == "logo") {
        // The logo draws only its text, at three fifths of the height, on a transparent
        // background.
        Title(p, r, title, Qt::white, e.Height * 3 / 5, true, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (s == "page-num") {
        p.fillRect(r, Qt::white);
        p.setPen(kLine);
        Outline(p, r);
    } else if (s == "page-num-on") {
        p.fillRect(r, kBlue);
    } else if (s.rfind("nav-", 0) == 0) {
        p.fillRect(r, Qt::white);
        p.setPen(kLine);
        Outline(p, r);
        const QColor c = dis ? kGreyText : kNavy;
        const QPointF mid(e.Width / 2.0, e.Height / 2.0);
        // The prefix picks the arrow: "nav-first" and "nav-prev" point left, "nav-first" and
        // "nav-last" are doubled, and any other nav- style is one arrow pointing right. The
        // doubled arrows sit 4 px either side of the middle.
        const bool left = s.rfind("nav-first", 0) == 0 || s.rfind("nav-prev", 0) == 0;
        const bool twice = s.rfind("nav-first", 0) == 0 || s.rfind("nav-last", 0) == 0;
        const int dx = left ? -1 : 1;
        if (twice) {
            Arrow(p, mid + QPointF(-4, 0), 5, dx, 0, c);
            Arrow(p, mid + QPointF(4, 0), 5, dx, 0, c);
        } else
            Arrow(p, mid, 5, dx, 0, c);
    } else if (s == "close" || s == "close-light" || s == "glyph-delete") {
        // The close cross is navy on light pictures, white on dark ones, and grey for delete.
        const QColor pen = s == "close" ? kNavy : s == "close-light" ? QColor(Qt::white) : kGreyText;
        p.setPen(QPen(pen, 2, Qt::SolidLine, Qt::RoundCap));
        // The cross is inset by 30% of the width on every side, on both axes.
        const qreal m = e.Width * 0.3;
        p.drawLine(QPointF(m, m), QPointF(e.Width - m, e.Height - m));
        p.drawLine(QPointF(e.Width - m, m), QPointF(m, e.Height - m));
    } else if (s == "min" || s == "min-light") {
        p.setPen(QPen(s == "min" ? kNavy : QColor(Qt::white), 2, Qt::SolidLine, Qt::RoundCap));
        // The minimise bar spans 30% to 70% of the width at 65% of the height.
        p.drawLine(QPointF(e.Width * 0.3, e.Height * 0.65), QPointF(e.Width * 0.7, e.Height * 0.65));
    } else if (s == "home") {
        // Only the box is drawn here; the caption is added below with the buttons'.
        RoundedBox(p, r, Qt::white, kLine);
    } else if (s == "glyph-up" || s == "glyph-down") {
        RoundedBox(p, r, Qt::white, kLine, 2);
        // The arrow head is a quarter of the width, pointing up for glyph-up and down otherwise.
        Arrow(p, QPointF(e.Width / 2.0, e.Height / 2.0), e.Width / 4.0, 0, s == "glyph-up" ? -1 : 1, kNavy);
    } else if (s == "glyph-reload" || s == "glyph-reload-on") {
        // A clockwise circular arrow on nothing, like the captions beside it on the panel header.
        const QColor c = s == "glyph-reload" ? kText : kNavy;
        const QPointF mid(e.Width / 2.0, e.Height / 2.0);
        const qreal radius = e.Width * 0.22;
        p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // From just right of the top, clockwise round to just left of it (Qt counts degrees
        // anticlockwise from three o'clock, in sixteenths).
        const qreal startDegrees = 70, spanDegrees = -320;
        p.drawArc(QRectF(mid.x() - radius, mid.y() - radius, 2 * radius, 2 * radius), int(startDegrees * 16),
                  int(spanDegrees * 16));
        // The arc ends at 70 - 320 = -250 degrees, the same as 110. With y growing downward, the
        // tip is (cos, -sin) times the radius from the middle: cos is -0.342 and sin 0.940, so the
        // tip is just left of the top.
        const qreal end = qDegreesToRadians(startDegrees + spanDegrees);
        const QPointF tip(mid.x() + radius * std::cos(end), mid.y() - radius * std::sin(end));
        // Moving clockwise lowers the angle, and the derivative of (cos, -sin) taken that way is
        // (sin, cos); the two head strokes run back from the tip at 45 degrees either side of it.
        const QPointF ahead(std::sin(end), std::cos(end)); // the clockwise direction at the end
        const QPointF across(-ahead.y(), ahead.x());
        const qreal head = e.Width * 0.11;
        QPainterPath arrow;
        arrow.moveTo(tip - ahead * head + across * head);
        arrow.lineTo(tip);
        arrow.lineTo(tip - ahead * head - across * head);
        p.drawPath(arrow);
    } else if (s == "glyph-select") {
        RoundedBox(p, r, Qt::white, kLine, 2);
        // The drop-down mark sits 12 px in from the right edge.
        Arrow(p, QPointF(e.Width - 12.0, e.Height / 2.0), 4, 0, 1, kText);
    } else if (s == "check" || s == "checked") {
        RoundedBox(p, r, s == "checked" ? kBlue : QColor(Qt::white), s == "checked" ? kBlueDark : kLine, 2);
        if (s == "checked") {
            QPainterPath tick;
            tick.moveTo(e.Width * 0.22, e.Height * 0.52);
            tick.lineTo(e.Width * 0.42, e.Height * 0.72);
            tick.lineTo(e.Width * 0.78, e.Height * 0.30);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    } else if (s == "radio" || s == "radio-checked") {
        p.setPen(QPen(s == "radio" ? kLine : kBlueDark, 1));
        p.setBrush(Qt::white);
        // The checked dot is inset 4 px from the ring on every side.
        p.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
        if (s == "radio-checked") {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawEllipse(QRectF(r).adjusted(4, 4, -4, -4));
        }
    } else if (s == "tab-off" || s == "tab-on") {
        // The selected tab is navy with white bold text; an unselected tab is grey with a
        // one-pixel border and plain text.
        p.fillRect(r, s == "tab-on" ? kNavy : kGreyFill);
        if (s == "tab-off") {
            p.setPen(kLine);
            Outline(p, r);
        }
        Title(p, r, title, s == "tab-on" ? QColor(Qt::white) : kText, 13, s == "tab-on", Qt::AlignCenter);
    } else if (s == "input") {
        p.fillRect(r, Qt::white);
        p.setPen(kLine);
        Outline(p, r);
    } else if (s == "line") {
        p.fillRect(r, kLine);
    } else if (s == "search") {
        p.fillRect(r, kPanel);
        p.setPen(kLine);
        // The search strip has rules only along its top and bottom edges.
        p.drawLine(0, 0, e.Width - 1, 0);
        p.drawLine(0, e.Height - 1, e.Width - 1, e.Height - 1);
    } else if (s == "icon-file") {
        QPainterPath sheet;
        // Half-pixel coordinates keep the one-pixel outline on pixel centres; the sheet's
        // top-right corner is cut off as a fold.
        sheet.moveTo(3.5, 1.5);
        sheet.lineTo(e.Width - 5.5, 1.5);
        sheet.lineTo(e.Width - 2.5, 4.5);
        sheet.lineTo(e.Width - 2.5, e.Height - 1.5);
        sheet.lineTo(3.5, e.Height - 1.5);
        sheet.closeSubpath();
        p.setPen(QPen(kNavy, 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawLine(QPointF(5.5, 7.5), QPointF(e.Width - 4.5, 7.5));
        p.drawLine(QPointF(5.5, 10.5), QPointF(e.Width - 4.5, 10.5));
    } else if (s == "panel") {
        p.fillRect(r, Qt::white);
        // The title band is an eighth of the height, held between 18 and 44 px: a 400 px panel
        // gets 44, a 100 px one 18. Its last two rows are a blue rule, and its title is two fifths
        // of the band but at least 11 px, so 17 px on a 44 px band.
        const int band = std::min(44, std::max(18, e.Height / 8));
        p.fillRect(QRect(0, 0, e.Width, band), kPanel);
        p.fillRect(QRect(0, band - 2, e.Width, 2), kBlue);
        p.setPen(kLine);
        p.setBrush(Qt::NoBrush);
        Outline(p, r);
        Title(p, QRect(14, 0, e.Width - 28, band - 2), title, kNavy, std::max(11, band * 2 / 5), true,
              Qt::AlignLeft | Qt::AlignVCenter);
        // A page that nothing is placed on says what it is about, one paragraph a line.
        if (!e.Body.empty()) {
            // The family comes from the painter's current font, which is Face's after a title was
            // drawn; only the size and weight are set here.
            QFont font = p.font();
            font.setPixelSize(14);
            font.setBold(false);
            p.setFont(font);
            p.setPen(kText);
            QRect line(40, band + 36, e.Width - 80, 0);
            for (const QString& paragraph : QString::fromStdString(e.Body).split(QLatin1Char('|'))) {
                // Measuring in a rect 1000 px taller gives the wrapped paragraph's real height;
                // each next paragraph starts 14 px below it, and the first starts 36 px under the
                // band with 40 px margins at the sides.
                const QRect need = p.boundingRect(line.adjusted(0, 0, 0, 1000), Qt::TextWordWrap, paragraph);
                line.setHeight(need.height());
                p.drawText(line, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, paragraph);
                line.translate(0, need.height() + 14);
            }
        }
    } else if (s.rfind("menu:", 0) == 0 || s.rfind("menu-on:", 0) == 0) {
        // The part before the colon says pressed or not; the part after names the pictogram.
        MenuTile(p, e, s.substr(0, s.find(':')) == "menu-on", s.substr(s.find(':') + 1), title);
    } else if (s == "choice") {
        RoundedBox(p, r, Qt::white, kLine, 8);
        // A 5 px blue bar runs along the bottom inside the border, and the title is centred in the
        // area above it.
        p.fillRect(QRect(1, e.Height - 6, e.Width - 2, 5), kBlue);
        Title(p, r.adjusted(0, 0, 0, -6), title, kNavy, 16, true, Qt::AlignCenter);
    } else if (s == "slot") {
        RoundedBox(p, r, kPanel, kLine, 6);
    } else if (s.rfind("weather-", 0) == 0) {
        // The kind is whatever follows the eight characters of "weather-".
        Weather(p, r, s.substr(8));
    } else {
        // Ends the run at once with status 1; pictures saved earlier remain, and the rest are not
        // written.
        std::fprintf(stderr, "line %d: unknown style %s\n", e.Line, s.c_str());
        std::exit(1);
    }
    // A button picture with a title carries it (the page picture buttons draw no caption of their own).
    if ((s == "btn-p" || s == "btn-n" || s == "btn-on" || s == "btn-dis" || s == "home") &&
        !title.isEmpty()) {
        // Captions are white on the blue buttons, greyer on the disabled one and dark on the rest.
        // Their size is half the height less 2, held between 10 and 14 px: a 30 px button gets 13
        // px, a 40 px one 14 px. Only the disabled caption is drawn unbold.
        const QColor c = s == "btn-p" || s == "btn-on" ? QColor(Qt::white)
                         : s == "btn-dis"              ? kDisabledCaption
                                                       : kText;
        Title(p, r, title, c, std::min(14, std::max(10, e.Height / 2 - 2)), s != "btn-dis", Qt::AlignCenter);
    }
    // Painting is ended before the image is returned, so the returned copy holds every stroke.
    p.end();
    return img;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skinrender <manifest> <output folder>\n");
        return 2;
    }
    // Set before QGuiApplication is built, so the run needs no display; the application object is
    // still needed for fonts and text measuring.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const auto entries = kwo::skin::ReadManifest(argv[1]);
        // Creates the folder and any missing parents; a folder that already exists is fine.
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        for (const ManifestEntry& e : entries) {
            // Captions, colours and fonts have nothing to draw.
            if (!kwo::skin::IsPictureType(e.Type))
                continue;
            const QString file = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') +
                                 QString::fromStdString(e.Code) +
                                 QString::fromStdString(kwo::skin::FileExtension(e.Type));
            QImage img = Render(e);
            // The temporary painter is destroyed at the end of its statement, which finishes the
            // drawing before flat replaces img.
            if (e.Type != "PNG") // formats without alpha get the white the screens are painted on
            {
                QImage flat(img.size(), QImage::Format_RGB32);
                flat.fill(Qt::white);
                QPainter(&flat).drawImage(0, 0, img);
                img = flat;
            }
            // The format is chosen from the file's extension.
            if (!img.save(file)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    } catch (const std::exception& ex) {
        // Manifest errors and unknown weather kinds or pictograms end here; pictures already saved
        // stay in the folder.
        std::fprintf(stderr, "skinrender: %s\n", ex.what());
        return 1;
    }
    return 0;
}
