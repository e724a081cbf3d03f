// The tab control's painting: the card, the tabs' backgrounds, images, captions and outlines, and
// the drop marker. The geometry it paints comes from vkTabs.Layout; the state from vkTabs.cpp.
#include "controls/vkTabs.h"

#include "controls/GraphicLib.h"
#include "controls/vkGraphics.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace kwo {

// Draws with a bold or normal copy of FTabFont, leaving FTabFont itself unchanged. The painter is
// saved first, so each call needs a matching RestoreTabFont, which also undoes anything set in
// between, such as DrawText's rotation.
void TvkCustomTabControl::SelectTabFont(QPainter& canvas, bool bold) {
    QFont f = FTabFont;
    f.setBold(bold);
    canvas.save();
    FFontStack.push_back(f);
    canvas.setFont(f);
}

// Throws before touching the painter when no SelectTabFont is open, so an unmatched call never
// restores a state this pair did not save.
void TvkCustomTabControl::RestoreTabFont(QPainter& canvas) {
    if (FFontStack.empty())
        throw std::runtime_error(vkTabsMessages::SRestoreDC);
    canvas.restore();
    FFontStack.pop_back();
}

// With no handler set, handled keeps the caller's value, which is false in every caller here, so
// the built-in painting runs.
void TvkCustomTabControl::DoPaintBackground(QPainter& canvas, const QRect& rect, bool& handled) {
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
}

void TvkCustomTabControl::DoPaintCardBackground(QPainter& canvas, int row, const QRect& rect, bool& handled) {
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, canvas, row, rect, handled);
}

void TvkCustomTabControl::DoPaintTabBackground(QPainter& canvas, int tabIndex, const QRect& rect,
                                               bool& handled) {
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, canvas, tabIndex, rect, handled);
}

// Paints the whole control into FBitmap and copies it to the widget in one drawImage. The order is
// background, then the tabs of farther rows with their cards, then the selected tab, then card 0,
// and last the drop marker, each over what came before.
void TvkCustomTabControl::Paint(QPainter& canvas) {
    EnsureLayout();
    if (FBitmap.size() != size())
        FBitmap = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    {
        QPainter bp(&FBitmap);
        bp.setBrush(Qt::black);
        const QRect client = rect();
        bool handled = false;
        DoPaintBackground(bp, client, handled);
        if (!handled) {
            if (FTransparent)
                GraphicLib::PaintParentBackground(this, bp, false);
            else
                bp.fillRect(client, ToQColor(ColorToRGB(FTabColors->GetTabBackGround())));
        }
        PlaceButtons();

        const int count = FTabs.Count();
        if (count > 0) {
            // Back to front: the tabs before the first tab of row 0, walking backward, so that the
            // tabs nearer the start and the cards of nearer rows come on top.
            int start = 0;
            for (int i = 0; i < count; ++i)
                if (FTabs.Items(i)->Visible && FTabs.Items(i)->Row == 0) {
                    start = i;
                    break;
                }
            int marker = FRowCount - 1;
            for (int k = 0; k < count; ++k) {
                // Walks backward from start - 1 and wraps around. Adding count before the second
                // modulo keeps the index non-negative, because % of a negative number is negative
                // in C++. With count 5 and start 2, the order is 1, 0, 4, 3, 2.
                const int i = ((start - 1 - k) % count + count) % count;
                const TvkTabData* t = FTabs.Items(i);
                // Skips hidden tabs, tabs scrolled out before FFirstShownTab, tabs only partly in
                // view, and the selected tab, which is drawn after all the others.
                if (!t->Visible || i == FTabIndex || i < FFirstShownTab || !IsTabShownWhole(i))
                    continue;
                // Before a tab of a nearer row is drawn, every farther card still undrawn is
                // painted, so each card covers the tabs behind it. With three rows and a row-0
                // tab, cards 2 and 1 are drawn and marker stops at 0; card 0 is left for the end.
                while (t->Row < marker && marker > 0)
                    DrawCard(bp, marker--);
                DrawTab(bp, i);
            }
            // With two rows where only the selected tab sits on row 0, the loop draws no card, so
            // card 1 is drawn here, under the selected tab.
            if (marker == 1)
                DrawCard(bp, 1);
            if (FTabIndex >= 0 && FTabIndex >= FFirstShownTab && IsTabShownWhole(FTabIndex))
                DrawTab(bp, FTabIndex);
        }
        // Card 0 comes after the selected tab; its frame leaves a gap where that tab joins it.
        DrawCard(bp, 0);
        if (FDropMarkerShown)
            DrawDropMarker(bp, FDropMarkerRect);
    }
    canvas.drawImage(0, 0, FBitmap);
    // The window's backing store keeps what was drawn; a control's own copy of it would sit idle.
    FBitmap = QImage();
    FPainted = true;
    // A hot repaint lasts for one paint only; while it is set, DrawCard leaves out the shadow.
    FHotRepaint = false;
}

void TvkCustomTabControl::DrawTab(QPainter& canvas, int index) {
    const TLayoutCache& c = FLayout;
    const TTabGeometry geo(c.Params, c.Result, FTabs);
    const bool selected = index == FTabIndex;
    const TTabRect layoutRect = geo.LayoutDrawnRect(index, selected);
    // The layout rectangle is unscrolled; MapRect shifts it by the first shown tab's scroll offset
    // to where it lands in the bitmap.
    const TTabRect drawn = geo.MapRect(layoutRect, geo.ScrollOffset(FFirstShownTab));
    if (!drawn.ToQRect().adjusted(0, 0, 1, 1).intersects(QRect(QPoint(0, 0), FBitmap.size())))
        return;
    const QPolygon poly = geo.TabPolygon(index, selected, FFirstShownTab);
    // The expected corner count of the tab polygon for each FTabStyle value. A polygon with three
    // or more points but a different count throws.
    static const int kPoints[] = {5, 4, 5, 6};
    if (poly.size() < 3)
        return; // no region, nothing to draw
    if (poly.size() != kPoints[FTabStyle])
        throw std::runtime_error(vkTabsMessages::SIncorrectPointCount);
    const QRegion region = TabRegion(index, selected);
    // Background and content are clipped to the tab's region. The state is restored before the
    // outline, which RunPenCommands draws unclipped.
    canvas.save();
    canvas.setClipRegion(region);
    DrawTabBackground(canvas, index, drawn.ToQRect().adjusted(0, 0, 1, 1));
    DrawTabContent(canvas, index, layoutRect);
    canvas.restore();

    // The outline as pen commands: 2 picks the line colour, 0 makes the pen from it, 3 moves to
    // the first corner, and each 4 draws to the next. The path is left open between the last
    // corner and the first.
    FPenCommands.clear();
    FPenCommands.push_back({2, {}});
    FPenCommands.push_back({0, {}});
    FPenCommands.push_back({3, poly.front()});
    for (int k = 1; k < poly.size(); ++k)
        FPenCommands.push_back({4, poly[k]});
    RunPenCommands(canvas);
}

void TvkCustomTabControl::DrawTabBackground(QPainter& canvas, int index, const QRect& drawn) {
    bool handled = false;
    DoPaintTabBackground(canvas, index, drawn, handled);
    if (handled)
        return;
    const TvkTabData* t = FTabs.Items(index);
    TColor selColor, light, dark;
    // Coloured tabs use the tab's own colour for the selected fill and the light end. The dark end
    // is clBtnFace for a white tab, and otherwise GraphicLib::DarkenColor of the tab's colour.
    if (FUseColoredTabs) {
        selColor = t->Color;
        light = t->Color;
        dark = ColorToRGB(t->Color) == clWhite ? clBtnFace : GraphicLib::DarkenColor(t->Color, 30);
    } else {
        selColor = FColor;
        light = FTabColors->GetTabHighlight();
        dark = FTabColors->GetTabShadow();
    }
    // The selected tab gets a flat fill in the same colour DrawCard uses for the card.
    if (index == FTabIndex) {
        canvas.fillRect(drawn, ToQColor(ColorToRGB(selColor)));
        FLastBrushColor = selColor;
        return;
    }
    // Gradients need both the flag and a full-colour display; otherwise the light colour fills
    // flatly. In both cases FLastBrushColor records the light colour.
    if (FUseGradients && GraphicLib::HasFullColorDisplay()) {
        // Dark at the card side, light at the tab's outer edge.
        switch (FTabOrientation) {
        case toTop:
            GraphicLib::DrawGradient(canvas, drawn, 2, 1, dark, light);
            break;
        case toBottom:
            GraphicLib::DrawGradient(canvas, drawn, 2, 1, light, dark);
            break;
        case toLeft:
            GraphicLib::DrawGradient(canvas, drawn, 5, 1, dark, light);
            break;
        case toRight:
            GraphicLib::DrawGradient(canvas, drawn, 5, 1, light, dark);
            break;
        }
    } else {
        canvas.fillRect(drawn, ToQColor(ColorToRGB(light)));
    }
    FLastBrushColor = light;
}

TColor TvkCustomTabControl::HotColor() const {
    const TColor hot = FTabColors->GetTabHotTrack();
    // With htctActual the skin's hot-track colour is used as is; any other type passes it through
    // ComplementColor.
    return FHotTrackColorType == htctActual ? hot : GraphicLib::ComplementColor(hot, 140);
}

void TvkCustomTabControl::DrawTabContent(QPainter& canvas, int index, const TTabRect& layoutRect) {
    const TLayoutCache& c = FLayout;
    const TTabGeometry geo(c.Params, c.Result, FTabs);
    const TvkTabData* t = FTabs.Items(index);
    // TabContentRect derives the content area from the unscrolled rectangle, the style, fixed
    // dimension, cut corner size and text orientation. It is then shifted by the same scroll
    // offset as the tab.
    const QRect content = geo.MapRect(TabContentRect(layoutRect, FTabStyle, FFixedDimension, FCutCornerSize,
                                                     FTextOrientation == orVertical),
                                      geo.ScrollOffset(FFirstShownTab))
                              .ToQRect();

    // Image and text rectangles.
    QSize img(0, 0);
    if (FImages && t->ImageIndex != -1)
        img = QSize(FImages->Width(), FImages->Height());
    const TTabContentParts parts = SplitTabContent(content, img, FImagePosition, FImageMargin);
    const QRect imageRect = parts.Image;
    const QRect textRect = parts.Text;
    if (FImages && img.width() > 0) {
        // Without a disabled index, the normal image is used and drawn enabled or not after the
        // tab. With one, a disabled tab shows that image in its enabled look; for example,
        // DisabledIndex 4 on a disabled tab draws image 4 with enabled true.
        const int chosen =
            t->DisabledIndex == -1 ? t->ImageIndex : (t->Enabled ? t->ImageIndex : t->DisabledIndex);
        const bool enabledLook = t->DisabledIndex == -1 ? t->Enabled : true;
        if (chosen != -1) {
            if (FImagePosition == ipStretch) {
                // Stretched over the whole content.
                QImage tmp(img, QImage::Format_ARGB32);
                tmp.fill(Qt::transparent);
                QPainter ip(&tmp);
                FImages->Draw(ip, 0, 0, chosen, enabledLook);
                ip.end();
                canvas.drawImage(imageRect, tmp);
            } else {
                // fx and fy are the free space around the image. Left or top alignment uses none
                // of it, right or bottom uses all of it, and centring uses half: a 40-pixel area
                // and a 16-pixel image give fx 24 and an offset of 12.
                const int fx = imageRect.width() - img.width(), fy = imageRect.height() - img.height();
                const int x = imageRect.left() + (FImageAlignment == haLeft    ? 0
                                                  : FImageAlignment == haRight ? fx
                                                                               : fx / 2);
                const int y = imageRect.top() + (FImageAlignmentVertical == vaTop      ? 0
                                                 : FImageAlignmentVertical == vaBottom ? fy
                                                                                       : fy / 2);
                FImages->Draw(canvas, x, y, chosen, enabledLook);
            }
        }
    }

    // Text colour and the hot or selected bar.
    const bool selected = index == FTabIndex;
    const bool hot = FHotTrack && index == FHotTab;
    TColor barColor = clNone;
    // Offers def to DoGetTextColor and returns it; the handled flag is not read.
    auto colorFor = [&](TTextStyle style, TColor def) {
        bool handled = false;
        DoGetTextColor(index, style, def, handled);
        return def;
    };
    const TTabRect drawn = geo.MapRect(layoutRect, geo.ScrollOffset(FFirstShownTab));
    const bool bold = selected && FBoldCurrentTab;
    if (t->Enabled) {
        TColor color;
        // Hot wins over selected. htsText colours a hot tab's text with HotColor; any other style
        // uses the selected-text colour, and htsTab adds a bar in HotColor.
        if (hot) {
            color =
                colorFor(tsHotTrack, FHotTrackStyle == htsText ? HotColor() : FTabColors->GetTextSelected());
            if (FHotTrackStyle == htsTab)
                barColor = HotColor();
        } else if (selected) {
            color = colorFor(tsSelected, FTabColors->GetTextSelected());
            // A selected tab gets a highlight bar only when hot tracking in the tab style is on.
            if (FHotTrack && FHotTrackStyle == htsTab)
                barColor = FTabColors->GetTabHighlight();
        } else {
            color = colorFor(tsUnselected, FTabColors->GetTextUnselected());
        }
        if (!(barColor == clNone)) {
            // The drawn rectangle is grown by 1 pixel at left and top and 2 at right and bottom,
            // then cut to a strip along the tab's edge away from the card. The strip is 6 pixels
            // deep for top and left tabs and 4 for the others, so a top tab drawn from y 2 gets
            // rows 1 to 6.
            QRect bar = drawn.ToQRect().adjusted(-1, -1, 2, 2);
            const int depth = (FTabOrientation == toTop || FTabOrientation == toLeft) ? 6 : 4;
            switch (FTabOrientation) {
            case toTop:
                bar.setHeight(depth);
                break;
            case toBottom:
                bar.setTop(bar.bottom() + 1 - depth);
                break;
            case toLeft:
                bar.setWidth(depth);
                break;
            case toRight:
                bar.setLeft(bar.right() + 1 - depth);
                break;
            }
            canvas.fillRect(bar, ToQColor(ColorToRGB(barColor)));
        }
        DrawText(canvas, index, textRect, color, bold);
    } else {
        // A disabled caption is drawn twice: in the highlight colour one pixel down and right,
        // then in the shadow colour in place, on top of it.
        DrawText(canvas, index, textRect.translated(1, 1),
                 colorFor(tsDisabledHighlight, FTabColors->GetTextDisHighlight()), bold);
        DrawText(canvas, index, textRect, colorFor(tsDisabledShadow, FTabColors->GetTextDisShadow()), bold);
    }

    // The dotted frame surrounds the text rectangle, widened by one pixel at each end: vertically
    // on left and right tabs, horizontally otherwise. Clipping is off so the frame may pass the
    // tab region, and the -1 keeps drawRect's outline inside fr.
    if (FShowFocusRect && selected && hasFocus()) {
        QRect fr = textRect;
        const bool vside = FTabOrientation == toLeft || FTabOrientation == toRight;
        fr = vside ? fr.adjusted(0, -1, 0, 1) : fr.adjusted(-1, 0, 1, 0);
        canvas.save();
        canvas.setClipping(false);
        QPen pen(ToQColor(ColorToRGB(FTabColors->GetTextSelected())));
        pen.setStyle(Qt::DotLine);
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(fr.adjusted(0, 0, -1, -1));
        canvas.restore();
    }
}

void TvkCustomTabControl::DrawText(QPainter& canvas, int index, const QRect& textRect, TColor color,
                                   bool bold) {
    const TvkTabData* t = FTabs.Items(index);
    const QStringList lines = CaptionLines(t->Caption);
    SelectTabFont(canvas, bold);
    canvas.setPen(ToQColor(ColorToRGB(color)));
    canvas.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm(canvas.font());
    const bool vtext = FTextOrientation == orVertical;
    // Work in a frame where the text runs left to right.
    QRect local = textRect;
    THorizontalAlignment lineAlign = FTextAlignment;
    TVerticalAlignment blockAlign = FTextAlignmentVertical;
    if (vtext) {
        const bool right = FTabOrientation == toRight;
        // On right-side tabs the painter turns 90 degrees clockwise about the top-right corner, so
        // lines run downward and the local top is the right edge. A left alignment therefore
        // becomes bottom block alignment, and a top alignment becomes left line alignment.
        if (right) {
            canvas.translate(textRect.right() + 1, textRect.top());
            canvas.rotate(90);
            lineAlign = FTextAlignmentVertical == vaTop      ? haLeft
                        : FTextAlignmentVertical == vaBottom ? haRight
                                                             : haCenter;
            blockAlign = FTextAlignment == haLeft ? vaBottom : FTextAlignment == haRight ? vaTop : vaCenter;
        } else {
            // Otherwise the painter turns anticlockwise about the bottom-left corner, so lines run
            // upward and the local top is the left edge; the mappings mirror those above.
            canvas.translate(textRect.left(), textRect.bottom() + 1);
            canvas.rotate(-90);
            lineAlign = FTextAlignmentVertical == vaTop      ? haRight
                        : FTextAlignmentVertical == vaBottom ? haLeft
                                                             : haCenter;
            blockAlign = FTextAlignment == haLeft ? vaTop : FTextAlignment == haRight ? vaBottom : vaCenter;
        }
        // Width and height swap in the turned frame. RestoreTabFont undoes the rotation, because
        // its saved state predates it.
        local = QRect(0, 0, textRect.height(), textRect.width());
    }
    const int lh = fm.height();
    // The lines are placed as one block. With a 30-pixel frame and two 13-pixel lines, centring
    // starts at top + 2; a block taller than the frame starts above it.
    const int block = lh * static_cast<int>(lines.size());
    int y = local.top();
    if (blockAlign == vaCenter)
        y = local.top() + (local.height() - block) / 2;
    else if (blockAlign == vaBottom)
        y = local.bottom() + 1 - block;
    for (const QString& line : lines) {
        const QString shown = StripAccelerator(line);
        const int w = fm.horizontalAdvance(shown);
        int x = local.left();
        if (lineAlign == haCenter)
            x = local.left() + (local.width() - w) / 2;
        else if (lineAlign == haRight)
            x = local.right() + 1 - w;
        canvas.drawText(x, y + fm.ascent(), shown);
        // The index comes from the raw line and is checked against the stripped text. The
        // underline spans that one character at least a pixel below the baseline, ending a pixel
        // short because drawLine includes both end points.
        const int accel = AcceleratorIndex(line);
        if (accel >= 0 && accel < shown.size()) {
            const int ax = x + fm.horizontalAdvance(shown.left(accel));
            const int aw = fm.horizontalAdvance(shown.mid(accel, 1));
            const int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
            canvas.drawLine(ax, uy, ax + aw - 1, uy);
        }
        y += lh;
    }
    RestoreTabFont(canvas);
}

void TvkCustomTabControl::DrawCard(QPainter& canvas, int row) {
    const TLayoutCache& c = FLayout;
    const TTabGeometry geo(c.Params, c.Result, FTabs);
    const TTabRect card = geo.CardRect(row);
    // A card with inverted edges, or equal to the default rectangle, is not painted.
    if (card.Right < card.Left || card.Bottom < card.Top || (card == TTabRect{}))
        return;
    // The shadow appears only for top tabs in standard sequence and never on a hot repaint. When
    // it is shown, the frame gives up its last two columns and rows to it.
    const bool shadow = FShowShadow && FTabOrientation == toTop && FTabSequence == tsStandard && !FHotRepaint;
    TTabRect frame = card;
    if (shadow) {
        frame.Right -= 2;
        frame.Bottom -= 2;
    }
    const QRect fill(frame.Left, frame.Top, frame.Width() + 1, frame.Height() + 1);
    bool handled = false;
    DoPaintCardBackground(canvas, row, fill, handled);
    if (!handled) {
        // With coloured tabs the card takes the selected tab's colour, so the two match;
        // otherwise, and with no selected tab, it uses FColor.
        const TColor color = FUseColoredTabs && FTabIndex >= 0 ? FTabs.Items(FTabIndex)->Color : FColor;
        canvas.fillRect(fill, ToQColor(ColorToRGB(color)));
    }

    FPenCommands.clear();
    if (FShowCardFrame) {
        FPenCommands.push_back({2, {}});
        FPenCommands.push_back({0, {}});
        const int L = frame.Left, T = frame.Top, R = frame.Right, B = frame.Bottom;
        // The side along the tabs, open where the selected tab joins the card.
        int gapFrom = 1, gapTo = 0;
        if (row == 0 && FTabIndex >= 0 && FTabIndex >= FFirstShownTab && IsTabShownWhole(FTabIndex)) {
            const TTabRect sel = geo.DrawnRect(FTabIndex, true, FFirstShownTab);
            const bool vside = FTabOrientation == toLeft || FTabOrientation == toRight;
            gapFrom = (vside ? sel.Top : sel.Left) + 1;
            gapTo = (vside ? sel.Bottom : sel.Right) - 1;
        }
        // Draws one side from a to b, where a must be the lower end. A side along the tabs that
        // meets the gap is split into the parts before and after it, and each part is drawn only
        // when it is not empty.
        auto side = [&](QPoint a, QPoint b, bool along) {
            const bool vertical = a.x() == b.x();
            const int lo = vertical ? a.y() : a.x();
            const int hi = vertical ? b.y() : b.x();
            if (along && gapFrom <= gapTo && gapTo >= lo && gapFrom <= hi) {
                if (gapFrom - 1 >= lo) {
                    FPenCommands.push_back({3, a});
                    FPenCommands.push_back(
                        {4, vertical ? QPoint(a.x(), gapFrom - 1) : QPoint(gapFrom - 1, a.y())});
                }
                if (gapTo + 1 <= hi) {
                    FPenCommands.push_back(
                        {3, vertical ? QPoint(a.x(), gapTo + 1) : QPoint(gapTo + 1, a.y())});
                    FPenCommands.push_back({4, b});
                }
                return;
            }
            FPenCommands.push_back({3, a});
            FPenCommands.push_back({4, b});
        };
        const QPoint tl(L, T), tr(R, T), bl(L, B), br(R, B);
        const bool full = FShowFullFrame;
        switch (FTabOrientation) {
        case toTop:
            side(tl, tr, true);
            if (full)
                side(tl, bl, false), side(bl, br, false), side(tr, br, false);
            break;
        case toBottom:
            side(bl, br, true);
            if (full)
                side(tl, bl, false), side(tl, tr, false), side(tr, br, false);
            break;
        case toLeft:
            side(tl, bl, true);
            if (full)
                side(tl, tr, false), side(bl, br, false), side(tr, br, false);
            break;
        case toRight:
            side(tr, br, true);
            if (full)
                side(tl, tr, false), side(bl, br, false), side(tl, bl, false);
            break;
        }
    }
    if (shadow) {
        // A two-pixel shadow over a copy of the parent's background: 30/255 inside, 15/255 outside.
        // Only the two strips under the shadow are needed of the parent's picture.
        const QRegion strips = QRegion(card.Right - 1, card.Top, 2, card.Height() + 1) +
                               QRegion(card.Left, card.Bottom - 1, card.Width() + 1, 2);
        // The backdrop is kept between paints and rebuilt only on a size change. Each time, only
        // the strips are refilled with the tab background, with the parent's picture painted over
        // it when there is a parent.
        if (FShadowBackdrop.size() != size().expandedTo(QSize(1, 1)))
            FShadowBackdrop = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        {
            QPainter bp(&FShadowBackdrop);
            bp.setClipRegion(strips);
            bp.fillRect(strips.boundingRect(), ToQColor(ColorToRGB(FTabColors->GetTabBackGround())));
            if (parentWidget())
                GraphicLib::PaintParentBackground(this, bp, false);
        }
        const int L = card.Left, T = card.Top, R = card.Right, B = card.Bottom;
        // Code 5 draws the inner shadow at R-1 and B-1, and code 6 the outer shadow at R and B,
        // each starting a few pixels in from the corner. The inner bottom line stops at R-2, so
        // the corner pixel is blended only once.
        FPenCommands.push_back({3, QPoint(R - 1, T + 2)});
        FPenCommands.push_back({5, QPoint(R - 1, B - 1)});
        FPenCommands.push_back({3, QPoint(L + 2, B - 1)});
        FPenCommands.push_back({5, QPoint(R - 2, B - 1)});
        FPenCommands.push_back({3, QPoint(R, T + 3)});
        FPenCommands.push_back({6, QPoint(R, B)});
        FPenCommands.push_back({3, QPoint(L + 3, B)});
        FPenCommands.push_back({6, QPoint(R - 1, B)});
    }
    RunPenCommands(canvas);
}

void TvkCustomTabControl::RunPenCommands(QPainter& canvas) {
    // Lines are drawn unaliased and unclipped, so they land on whole pixels even outside a clip
    // the caller set.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setClipping(false);
    QPoint current;
    for (const TPenCommand& cmd : FPenCommands) {
        switch (cmd.Code) {
        case 0:
            // Uses FLineColor as code 2 left it, so callers push 2 before 0; width 0 gives a
            // one-pixel cosmetic pen. Codes outside 0 and 2 to 6 are ignored.
            canvas.setPen(QPen(ToQColor(ColorToRGB(FLineColor)), 0));
            break;
        case 2:
            FLineColor = FlatLineColor();
            break;
        case 3:
            current = cmd.Point;
            break;
        case 4:
            canvas.drawLine(current, cmd.Point);
            current = cmd.Point;
            break;
        case 5:
        // Shadow lines must be horizontal or vertical. Each pixel is blended from FShadowBackdrop
        // rather than the canvas, with black taken for points outside it.
        case 6: {
            const int alpha = cmd.Code == 5 ? 30 : 15;
            const bool vertical = current.x() == cmd.Point.x();
            const int lo =
                vertical ? std::min(current.y(), cmd.Point.y()) : std::min(current.x(), cmd.Point.x());
            const int hi =
                vertical ? std::max(current.y(), cmd.Point.y()) : std::max(current.x(), cmd.Point.x());
            // The line is blended into a strip of its own and drawn in one step.
            QImage line(vertical ? 1 : hi - lo + 1, vertical ? hi - lo + 1 : 1, QImage::Format_RGB32);
            for (int v = lo; v <= hi; ++v) {
                const int x = vertical ? current.x() : v, y = vertical ? v : current.y();
                QRgb under = 0;
                if (x >= 0 && y >= 0 && x < FShadowBackdrop.width() && y < FShadowBackdrop.height())
                    under = FShadowBackdrop.pixel(x, y);
                const GraphicLib::RGBValue blended =
                    GraphicLib::BlendRGB(0, GraphicLib::MakeRGB(qRed(under), qGreen(under), qBlue(under)),
                                         static_cast<std::uint8_t>(alpha));
                line.setPixel(vertical ? 0 : v - lo, vertical ? v - lo : 0,
                              qRgb(GraphicLib::RedOf(blended), GraphicLib::GreenOf(blended),
                                   GraphicLib::BlueOf(blended)));
            }
            canvas.drawImage(vertical ? QPoint(current.x(), lo) : QPoint(lo, current.y()), line);
            current = cmd.Point;
            break;
        }
        default:
            break;
        }
    }
    canvas.restore();
}

void TvkCustomTabControl::DrawDropMarker(QPainter& canvas, const QRect& rect) {
    // Two small black triangles on a shadow-coloured ground, inverted over what lies beneath.
    canvas.save();
    // Because XOR drawing is used, painting the same marker twice over the same picture removes it
    // again.
    canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    canvas.fillRect(rect, ToQColor(ColorToRGB(clBtnShadow)));
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::white);
    const int cx = rect.center().x();
    QPolygon top, bottom;
    // Each triangle is 7 pixels wide at the rectangle's top or bottom edge and points 3 pixels
    // inward.
    top << QPoint(cx - 3, rect.top()) << QPoint(cx + 3, rect.top()) << QPoint(cx, rect.top() + 3);
    bottom << QPoint(cx - 3, rect.bottom()) << QPoint(cx + 3, rect.bottom()) << QPoint(cx, rect.bottom() - 3);
    canvas.drawPolygon(top);
    canvas.drawPolygon(bottom);
    canvas.restore();
}

} // namespace kwo
