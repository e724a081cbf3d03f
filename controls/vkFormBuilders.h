#pragma once
// The form builders every hand-laid screen makes its controls with, so that labels, entry boxes,
// check buttons, captioned picture buttons and list grids look and behave the same on every screen,
// in the kit's FormFont. Each takes the control's given name (its objectName, which tests find it by)
// and its place on the parent.
//
//     auto* title = MakeColorLabel(this, "lblTitle", {24, 80, 300, 20}, 13, true, QColor("#1d2a44"));
//     auto* phone = MakeLineEdit(this, "edtPhone", {120, 80, 160, 28}, 11);
//     auto* agree = MakeCheckButton(this, this, "chkAgree", {24, 120, 200, 18}, " 동의합니다", 1);
//     auto* card  = MakeRadioButton(this, this, "btnPayGbn2", {134, 120, 100, 18}, "신용카드", 21);
//     auto* ok    = MakePictureButton(this, this, "btnOk", {500, 70, 124, 35}, "BT_M_P_120", "확인",
//                                     -14, clWhite);
//     auto* kind  = MakeDropDown(this, this, "popKind", {24, 10, 120, 27}, "전체");
//     TListGrid grid = MakeListGrid(this, "sgList", {14, 274, 620, 152}, {419, 132, 68}, 30);
#include "controls/vkColor.h"
#include "controls/vkGraphics.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace kwo {

class TComponent;
class TvkImage;
class TvkImgButton;
class TvkPageControl;
class TvkPopupGrid;

// A label at `place` in the screens' face.
QLabel* MakeFormLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold = false,
                      const QString& text = {});
// The same in a colour of its own, on a see-through background.
QLabel* MakeColorLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold,
                       const QColor& colour, const QString& text = {});
// Gives `label`, made by the caller (a label that draws something of its own), what MakeColorLabel
// gives the labels it makes.
void SetUpColorLabel(QLabel* label, const QString& name, const QRect& place, int pixels, bool bold,
                     const QColor& colour);

// An entry box with the screens' thin frame (the kit's TvkLineEdit, controls/vkLineEdit.h), holding
// at most `maxLength` characters (0: no limit); a password box (its text shown as "*") when
// `password` is set, which takes what AcceptIdOnly lets in. A pasted tab or line break becomes a space in any
// box.
QLineEdit* MakeLineEdit(QWidget* parent, const QString& name, const QRect& place, int maxLength = 0,
                        bool password = false, int pixels = 14);

// A multi-line text field (the kit's TvkMemo, controls/vkMemo.h) at `place` in the screens' face.
// Every memo of the screens is made here, so a paste or drop into any of them is guarded alike.
QPlainTextEdit* MakeMemo(QWidget* parent, const QString& name, const QRect& place, int pixels = 14);

// The dash between the parts of one number typed in several entry boxes ("123 - 45 - 67890"): `place`
// is the room between two boxes, as tall as they are, and the dash stands where one typed in them
// would, level with their digits.
QLabel* MakeFieldDash(QWidget* parent, const QRect& place, int pixels = 14);

// Lets an entry box take digits only, typed or pasted (backspace and Enter stay editing keys), at
// most `maxLength` of them (0: the box's own limit stays). A number pasted with hyphens, spaces or
// dots is taken as its digits; one that does not fit is refused with a message, not cut.
void AcceptDigitsOnly(QLineEdit* edit, int maxLength = 0);

// Lets an entry box take an id or a password: letters, digits and signs of ASCII, no space, control
// character or Hangul, typed, composed or pasted (a paste loses its spaces and line breaks; one with
// Hangul is refused with a message).
void AcceptIdOnly(QLineEdit* edit);

// The digits-only boxes, in order, that hold one number in parts of fixed lengths ("123 - 45 -
// 67890"): a whole number pasted into any of them fills them all, by the parts it was written in
// or, written without them, by the boxes' lengths; a shorter paste goes in where it lands, running
// on into the boxes after it as typed digits would.
void JoinNumberBoxes(std::initializer_list<QLineEdit*> boxes);
// The same for the boxes of a telephone number (area or mobile prefix, exchange, line), whose
// parts vary in length: a number written without separators is parted as a Korean number is
// written ("021234567" 02-123-4567, "0311234567" 031-123-4567, "01012345678" 010-1234-5678), and a
// paste that fits no way is refused saying why. `prefix`, a picker before the boxes holding the
// number's first part (a mobile number's "010"), takes that part when it is one of its items.
void JoinTelephoneBoxes(std::initializer_list<QLineEdit*> boxes, TvkPopupGrid* prefix = nullptr);

// The grey a value is written in where it is shown but may not be changed: a disabled entry box's
// text, a disabled button's caption.
inline constexpr TColor kDisabledTextColour = RGB(0x4a, 0x52, 0x60);
// The caption font of a picture button in the screens' face; `height` as the kit's fonts take it
// (negative: pixels). Disabled, the caption keeps that face and size, in kDisabledTextColour.
void SetCaptionFont(TvkImgButton* button, int height, TColor colour);
// A caption centred on the button in that font.
void SetCenteredCaption(TvkImgButton* button, const std::string& caption, int height, TColor colour);

// A picture button at `place` showing the skin picture `picture`, with a centred caption unless
// `caption` is empty.
TvkImgButton* MakePictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                const QRect& place, const std::string& picture,
                                const std::string& caption = {}, int captionHeight = -12,
                                TColor colour = clBlack);
// The same with its width held at `place` whatever its picture's (the picture still gives its
// height, as for every button drawn on its picture): most of the screens' action buttons.
TvkImgButton* MakeFixedPictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                     const QRect& place, const std::string& picture,
                                     const std::string& caption, int captionHeight, TColor colour);

// How tall every drop-down picker of the screens stands, whatever row it is placed in.
inline constexpr int kDropDownHeight = 27;
// A drop-down picker across `place` on the picture `picture`, showing `caption` centred in the type
// every picker shows. It stands kDropDownHeight tall, level with the middle of `place`, so a picker
// in a row of taller entry boxes lines up with them; its items and its handler are the screen's.
// Every picker of the screens is made here, so they all read alike.
TvkPopupGrid* MakeDropDown(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                           const std::string& caption = {}, const std::string& picture = "local_on2");

// Where a page's step captions start: this far right of the page's edge and below its top, clear of
// the frame around the page.
inline constexpr int kStepCaptionsLeft = 20;
inline constexpr int kStepCaptionsTop = 12;
// The captions of the steps a page belongs to ("1. 상품설정", "2. 상품 결제 처리", ...), in one row at
// the steps' place on `page`, the page's own step `current` in the highlight colour and the others grey.
QLabel* MakeStepCaptions(QWidget* page, const QString& name, const std::vector<QString>& steps,
                         size_t current);

// Lets `pages`, a page control laid across a page of another at its place there, stand within that
// page's frame: it draws no frame of its own, which would run as a second line beside the page's, but
// a line along its top where it starts below the page's top, parting it from what stands above it.
void FrameByPage(TvkPageControl* pages);

// The skin picture `picture` over the whole of `page` (a page of a page control), following its size:
// a page that is a picture (a service's introduction) ends where the page does, the picture's own
// box a pixel beyond the page's edges, so the page's frame is its one outline. A skin drawn for
// another size is scaled to the page.
TvkImage* MakePagePicture(TComponent* owner, QWidget* page, const std::string& name,
                          const std::string& picture);

// A check button: the CHECK / CHECKED pictures (or the two given) with its caption to the right,
// alone in group `group` unless another check button shares it (then they release one another).
TvkImgButton* MakeCheckButton(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                              const std::string& caption, int group, const std::string& picture = "CHECK",
                              const std::string& checkedPicture = "CHECKED");

// A radio button: the "radio" / "radio_checked" pictures (or the two given) with its caption to the
// right, one of group `group` among the buttons of its parent. A click chooses it and releases the
// others; a second click keeps it chosen. Every radio keeps the same room between circle and caption.
TvkImgButton* MakeRadioButton(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                              const std::string& caption, int group, const std::string& picture = "radio",
                              const std::string& checkedPicture = "radio_checked");

// How a list grid draws its cells.
struct TCellStyle {
    QColor Background = Qt::white;
    QColor SelectedBackground = QColor(247, 248, 248);
    QColor Text = Qt::black;
    QColor SelectedText = Qt::black;           // also the focused cell's
    QColor RowLine = QColor(0xe4, 0xe7, 0xeb); // a line under each row; invalid for none
    int TextLeft = 20, TextTop = 4;            // TextTop: for a column not centred vertically
    // Per column: its text alignment (left when the list is shorter); Qt::AlignCenter or
    // Qt::AlignVCenter puts the text in the middle of the row's height.
    std::vector<Qt::Alignment> Alignments;
};

// The one cell painter of the list grids. A column may draw something else than its text (a
// picture, a mark) through CustomCell: it gets the painter, the cell and the index and answers
// whether it drew the cell's content.
class TListCellPainter : public QStyledItemDelegate {
public:
    using TCustomCell = std::function<bool(QPainter&, const QRect&, const QModelIndex&)>;
    TListCellPainter(TCellStyle style, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    TCellStyle Style;
    TCustomCell CustomCell;
};

// A read-only list grid: no headers, no grid lines or scroll bars, whole-row single selection, rows
// `rowHeight` high, the columns `widths` wide, painted by a TListCellPainter.
struct TListGrid {
    QTableWidget* Grid = nullptr;
    TListCellPainter* Painter = nullptr;
    operator QTableWidget*() const { return Grid; }
    QTableWidget* operator->() const { return Grid; }
};
TListGrid MakeListGrid(QWidget* parent, const QString& name, const QRect& place,
                       const std::vector<int>& widths, int rowHeight, const TCellStyle& style = {},
                       int pixels = 13);
// The column titles over a list grid at `place`: white bold 13-pixel words, each centred over its
// column of the given width, on grey 102.
struct TGridTitle {
    QString Title;
    int Width = 0;
};
QWidget* MakeGridHeader(QWidget* parent, const QString& name, const QRect& place,
                        const std::vector<TGridTitle>& titles);
// Draws `text` on one line in `area`, placed by `align`: in the painter's font when it fits, else in
// the largest smaller size that does, down to `smallestPixels` (a longer text is then clipped at
// the area's edge). For a value read as one piece, an order number, which a break or an ellipsis
// would misquote.
void DrawWholeLine(QPainter& painter, const QRect& area, Qt::Alignment align, const QString& text,
                   int smallestPixels = 9);
// Replaces the grid's rows with `rows` (one text per column).
void FillListGrid(QTableWidget* grid, const std::vector<std::vector<std::string>>& rows);

} // namespace kwo
