/*
 * Implements ICctvViewer as a widget that shows no video: it keeps what the page requested (split,
 * registered devices, camera tiles, live or recorded mode with its time range) and paints that in
 * its place. Each operation changes these fields and calls update(), and paintEvent redraws every
 * tile from TileText. A refused operation returns false, which TCctvViewControl turns into an
 * error.
 */
#include "services/cctv/uCctvPlaceholderViewer.h"

#include "services/cctv/uCCTVView.Model.h"

#include "controls/vkGraphics.h"

#include <QPaintEvent>
#include <QPainter>

namespace kwo {

TCctvPlaceholderViewer::TCctvPlaceholderViewer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AxVECForm"));
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TCctvPlaceholderViewer::SetScreenSplit(int columns, int rows) {
    // Each way is limited to 1-4 tiles; a refused split leaves the old one, which starts at 2x2.
    if (columns < 1 || rows < 1 || columns > 4 || rows > 4)
        return false;
    FColumns = columns, FRows = rows;
    update();
    return true;
}

// The split stays; devices, tiles, the selection and the mode are reset.
bool TCctvPlaceholderViewer::ClearDevices() {
    FDevices.clear();
    FTiles.clear();
    FCurrent.clear();
    FMode = TMode::Idle;
    update();
    return true;
}

bool TCctvPlaceholderViewer::SelectDevice(const std::string& name) {
    // Only a name registered by AddDevice can be selected, so adding must come first.
    if (!FDevices.count(name))
        return false;
    FCurrent = name;
    return true;
}

bool TCctvPlaceholderViewer::AssignChannel(const std::string& name, int camera, int channel) {
    if (!FDevices.count(name) || camera < 1 || channel < 1)
        return false;
    // Camera positions count row by row from 1; reassigning a position replaces its tile, and a
    // position beyond the split (5 on 2x2) is kept but not painted.
    FTiles[camera] = {name, channel};
    update();
    return true;
}

bool TCctvPlaceholderViewer::StartLive() {
    FMode = TMode::Live;
    update();
    return true;
}

bool TCctvPlaceholderViewer::StopLive() {
    // Each stop leaves the other mode alone: StopLive does not end playback, nor StopPlayback live
    // video.
    if (FMode == TMode::Live)
        FMode = TMode::Idle;
    update();
    return true;
}

bool TCctvPlaceholderViewer::PlayRecorded(std::int64_t start, std::int64_t end) {
    // end == start is accepted; only a reversed range is refused.
    if (end < start)
        return false;
    FMode = TMode::Playback;
    FStart = start, FEnd = end;
    update();
    return true;
}

bool TCctvPlaceholderViewer::StopPlayback() {
    if (FMode == TMode::Playback)
        FMode = TMode::Idle;
    update();
    return true;
}

bool TCctvPlaceholderViewer::AddDevice(int, const std::string& name, const std::string& serial,
                                       const std::string& ip, const std::string& port, int, int,
                                       const std::string&, const std::string&) {
    if (name.empty())
        return false;
    // Kind, the reserved values, user and password are ignored; adding a name again replaces its
    // address.
    FDevices[name] = {serial.empty() ? ip + ":" + port : serial};
    return true;
}

void TCctvPlaceholderViewer::SetViewerVisible(bool visible) {
    setVisible(visible);
}

std::string TCctvPlaceholderViewer::TileText(int camera) const {
    const auto tile = FTiles.find(camera);
    if (tile == FTiles.end())
        return {};
    std::string text = tile->second.Device;
    // The address is shown only while the device is still registered.
    if (const auto device = FDevices.find(tile->second.Device); device != FDevices.end())
        text += " (" + device->second.Address + ")";
    text += "\nCH " + std::to_string(tile->second.Channel);
    switch (FMode) {
    case TMode::Live:
        text += "\n실시간";
        break;
    case TMode::Playback:
        text += "\n녹화영상 " + CctvTimeText(FStart) + "\n~ " + CctvTimeText(FEnd);
        break;
    case TMode::Idle:
        text += "\n정지";
        break;
    }
    return text;
}

void TCctvPlaceholderViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1e, 0x22, 0x28));
    constexpr int kNoticeHeight = 28;
    const QRect tiles = rect().adjusted(0, 0, 0, -kNoticeHeight);
    QFont font = FormFont(13);
    painter.setFont(font);
    for (int row = 0; row < FRows; ++row) {
        for (int column = 0; column < FColumns; ++column) {
            // Each edge is computed from its own boundary, so tiles meet without gaps: width 709
            // in two columns gives 0-354 and 354-709.
            const int left = tiles.left() + tiles.width() * column / FColumns;
            const int top = tiles.top() + tiles.height() * row / FRows;
            const int right = tiles.left() + tiles.width() * (column + 1) / FColumns;
            const int bottom = tiles.top() + tiles.height() * (row + 1) / FRows;
            const QRect tile(left + 2, top + 2, right - left - 4, bottom - top - 4);
            painter.fillRect(tile, QColor(0x2c, 0x32, 0x3b));
            // Matches the row-by-row numbering of AssignChannel: on 2x2 the bottom-left tile is
            // camera 3.
            const int camera = row * FColumns + column + 1;
            const std::string text = TileText(camera);
            painter.setPen(QColor(0x8a, 0x93, 0xa0));
            painter.drawText(tile.adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop,
                             QStringLiteral("%1").arg(camera));
            painter.setPen(text.empty() ? QColor(0x8a, 0x93, 0xa0) : Qt::white);
            painter.drawText(tile, Qt::AlignCenter,
                             text.empty() ? QStringLiteral("-") : QString::fromStdString(text));
        }
    }
    painter.setPen(QColor(0xf0, 0xc0, 0x60));
    // The notice fills the 28 pixels kept free below the tiles.
    painter.drawText(QRect(0, tiles.bottom() + 1, width(), kNoticeHeight), Qt::AlignCenter,
                     QString::fromUtf8(kCctvNeedsVendorText));
}

} // namespace kwo
