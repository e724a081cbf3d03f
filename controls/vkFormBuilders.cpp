/*
 * Builds and styles the controls that hand-laid screens place at fixed coordinates. The label,
 * entry-box, memo, button, drop-down and list-grid makers each create the widget, give it its
 * object name and place, set the FormFont face, and return it to the caller. The entry-box helpers
 * attach validators and tell a TvkLineEdit which kind of input it holds. JoinBoxes hands every box
 * of one number the same list of its sibling boxes, and can pass along a picker for the number's
 * first part. The picture and check buttons are configured through their caption and image
 * properties. List grids are drawn by TListCellPainter, which reads its colours and per-column
 * alignments from a TCellStyle.
 */
#include "controls/vkFormBuilders.h"

#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkLineEdit.h"
#include "controls/vkMemo.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkProperty.h"
#include "controls/vkTabs.PageControl.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTableWidget>

namespace kwo {

namespace {

// MakeFormLabel and SetUpColorLabel both call this, so plain and coloured labels get their name,
// place and face in the same way.
void SetUpFormLabel(QLabel* label, const QString& name, const QRect& place, int pixels, bool bold) {
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(FormFont(pixels, bold));
}

} // namespace

QLabel* MakeFormLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold,
                      const QString& text) {
    auto* label = new QLabel(text, parent);
    SetUpFormLabel(label, name, place, pixels, bold);
    return label;
}

void SetUpColorLabel(QLabel* label, const QString& name, const QRect& place, int pixels, bool bold,
                     const QColor& colour) {
    SetUpFormLabel(label, name, place, pixels, bold);
    // colour.name() gives "#rrggbb". For example, QColor(0x9a, 0xa1, 0xad) becomes "color:
    // #9aa1ad; background: transparent;", so the parent's background shows through the label.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
}

QLabel* MakeColorLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold,
                       const QColor& colour, const QString& text) {
    auto* label = new QLabel(text, parent);
    SetUpColorLabel(label, name, place, pixels, bold, colour);
    return label;
}

// A maxLength of zero or less leaves the box's current limit alone. The pattern also accepts an
// empty text, so the box can still be cleared. The validator is parented to the box and is deleted
// with it.
void AcceptDigitsOnly(QLineEdit* edit, int maxLength) {
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    // A plain QLineEdit fails the cast and gets only the validator and hints.
    if (auto* box = dynamic_cast<TvkLineEdit*>(edit))
        box->SetKind(TvkLineEdit::TKind::Digits);
}

void AcceptIdOnly(QLineEdit* edit) {
    // Printable ASCII but the space: whatever is typed, or committed by an input method, else is
    // refused as it comes.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!-~]*")), edit));
    // Typed as it is, never composed into Hangul (a password box's own hints stay).
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhLatinOnly);
    // As in AcceptDigitsOnly, only a TvkLineEdit is told its kind.
    if (auto* box = dynamic_cast<TvkLineEdit*>(edit))
        box->SetKind(TvkLineEdit::TKind::Id);
}

namespace {

// Every box is stored as a guarded TvkLineEdit pointer. A box that is not a TvkLineEdit becomes
// null but keeps its slot in the list, so each box sees the others at their given positions. Each
// live box then gets the same list, layout and lead part.
void JoinBoxes(std::initializer_list<QLineEdit*> boxes, TvkLineEdit::TNumberLayout layout,
               TvkPopupGrid* prefix) {
    std::vector<QPointer<TvkLineEdit>> parts;
    for (QLineEdit* edit : boxes)
        parts.emplace_back(dynamic_cast<TvkLineEdit*>(edit));
    // Without a prefix picker the lead part stays default-constructed, with neither callback set.
    TvkLineEdit::TLeadPart lead;
    if (prefix) {
        // The callbacks can outlive the picker. Once the picker is gone, Items returns an empty
        // list and Take does nothing.
        const QPointer<TvkPopupGrid> picker(prefix);
        lead.Items = [picker] {
            QStringList items;
            // A disabled picker offers no items, so no pasted first part is matched against it.
            if (picker && picker->isEnabled())
                for (int i = 0; i < picker->Items().Count(); ++i)
                    items << QString::fromStdString(picker->Items().Strings(i));
            return items;
        };
        lead.Take = [picker](const QString& part) {
            if (!picker)
                return;
            // The chosen part becomes the picker's caption; update() repaints it.
            picker->Captions()->SetCaption(part.toStdString());
            picker->update();
        };
    }
    for (const auto& part : parts)
        if (part)
            part->SetNumberParts(parts, layout, lead);
}

} // namespace

void JoinNumberBoxes(std::initializer_list<QLineEdit*> boxes) {
    JoinBoxes(boxes, TvkLineEdit::TNumberLayout::Fixed, nullptr);
}

void JoinTelephoneBoxes(std::initializer_list<QLineEdit*> boxes, TvkPopupGrid* prefix) {
    JoinBoxes(boxes, TvkLineEdit::TNumberLayout::Telephone, prefix);
}

// The style sheet's %1 is filled with the name of kDisabledTextColour. Only a maxLength above zero
// sets a limit.
QLineEdit* MakeLineEdit(QWidget* parent, const QString& name, const QRect& place, int maxLength,
                        bool password, int pixels) {
    auto* edit = new TvkLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setFont(FormFont(pixels));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setStyleSheet(
        // A password shows a "*" for each character, as the boxes were sized for: the style's
        // own dot is half as wide again, and a longest password would scroll out of its box.
        QStringLiteral("QLineEdit { border: 1px solid #c8cdd3; padding-left: 6px; background: white;"
                       " lineedit-password-character: 42; }"
                       "QLineEdit:focus { border-color: #2f6fb2; }"
                       "QLineEdit:disabled, QLineEdit:read-only { background: #f3f4f6; }"
                       // A value shown but not for typing must still read: dark grey, not the
                       // style's pale disabled text.
                       "QLineEdit:disabled { color: %1; }")
            .arg(ToQColor(kDisabledTextColour).name()));
    if (password) {
        // The echo mode is set before AcceptIdOnly, because AcceptIdOnly ORs its Latin-only hint
        // onto the hints already on the box.
        edit->setEchoMode(QLineEdit::Password);
        AcceptIdOnly(edit);
    }
    return edit;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const QString& name, const QRect& place, int pixels) {
    // The memo is built as a TvkMemo but returned as a QPlainTextEdit, and gets the same face as
    // the entry boxes.
    auto* memo = new TvkMemo(parent);
    memo->setObjectName(name);
    memo->setGeometry(place);
    memo->setFont(FormFont(pixels));
    return memo;
}

QLabel* MakeFieldDash(QWidget* parent, const QRect& place, int pixels) {
    // Centred on the boxes' height as their own text is, in their type.
    QLabel* dash = MakeFormLabel(parent, {}, place, pixels, false, QStringLiteral("-"));
    dash->setAlignment(Qt::AlignCenter);
    return dash;
}

// A negative height means pixels: -14 gives a 14-pixel caption. The disabled font copies the
// enabled font's style as it stands at this call; a style set on the enabled font later is not
// copied.
void SetCaptionFont(TvkImgButton* button, int height, TColor colour) {
    TFont* font = button->Captions()->GetEnableFont();
    font->SetName("맑은 고딕");
    font->SetHeight(height);
    font->SetColor(colour);
    // A disabled button still shows its value (a picker's choice, a box's name) in the same type,
    // only greyed: the caption property's own disabled type is a much smaller face, which also
    // leaves a check box's name apart from its box, the box being sized for the enabled type.
    TFont* disabled = button->Captions()->GetDisableFont();
    disabled->SetName("맑은 고딕");
    disabled->SetHeight(height);
    disabled->SetStyle(font->Style());
    disabled->SetColor(kDisabledTextColour);
}

void SetCenteredCaption(TvkImgButton* button, const std::string& caption, int height, TColor colour) {
    // The text goes in first, then its centring, then the enabled and disabled fonts.
    button->Captions()->SetCaption(caption);
    button->Captions()->SetHorizon(THorizon::thCenter);
    button->Captions()->SetVertical(TVertical::tvCenter);
    SetCaptionFont(button, height, colour);
}

TvkImgButton* MakePictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                const QRect& place, const std::string& picture, const std::string& caption,
                                int captionHeight, TColor colour) {
    auto* button = new TvkImgButton(owner, parent);
    button->SetName(name);
    button->SetBounds(place.x(), place.y(), place.width(), place.height());
    button->ButtonImg()->SetImgEnabledCode(picture);
    // With an empty caption, captionHeight and colour go unused and the caption keeps its
    // defaults.
    if (!caption.empty())
        SetCenteredCaption(button, caption, captionHeight, colour);
    return button;
}

TvkImgButton* MakeFixedPictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                     const QRect& place, const std::string& picture,
                                     const std::string& caption, int captionHeight, TColor colour) {
    TvkImgButton* button =
        MakePictureButton(owner, parent, name, place, picture, caption, captionHeight, colour);
    // Turning the fit off fits the button to its picture once more, so the place is given again.
    button->SetAutoSize(false);
    button->SetBounds(place.x(), place.y(), place.width(), place.height());
    return button;
}

// Auto-size is turned off before the picture is set, so the picture does not resize the picker.
// The bounds come last.
TvkPopupGrid* MakeDropDown(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                           const std::string& caption, const std::string& picture) {
    auto* picker = new TvkPopupGrid(owner, parent);
    picker->SetName(name);
    picker->SetAutoSize(false);
    picker->ButtonImg()->SetImgEnabledCode(picture);
    SetCenteredCaption(picker, caption, -14, TColor(0x333333));
    // The picker is centred on place's height. With y 10 and height 35 the top is 10 + (35 - 27) /
    // 2 = 14. With height 27 the top stays at 10. A height of 20 gives (20 - 27) / 2 = -3, so the
    // picker rises above place.
    const int top = place.y() + (place.height() - kDropDownHeight) / 2;
    picker->SetBounds(place.x(), top, place.width(), kDropDownHeight);
    return picker;
}

QLabel* MakeStepCaptions(QWidget* page, const QString& name, const std::vector<QString>& steps,
                         size_t current) {
    // Each step is wrapped in a span coloured by whether it is current, and followed by four
    // non-breaking spaces, the last one included. If current is not below steps.size(), every step
    // is grey.
    QString html;
    for (size_t i = 0; i < steps.size(); ++i)
        html += QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;&nbsp;&nbsp;&nbsp;")
                    .arg(i == current ? QStringLiteral("#2f6fd6") : QStringLiteral("#9aa1ad"), steps[i]);
    // The label's own grey colours anything outside the spans. The row is a fixed 860 by 30 pixels
    // at 15-pixel bold.
    QLabel* row = MakeColorLabel(page, name, QRect(kStepCaptionsLeft, kStepCaptionsTop, 860, 30), 15, true,
                                 QColor(0x9a, 0xa1, 0xad));
    row->setTextFormat(Qt::RichText);
    row->setText(html);
    return row;
}

// The shadow is always turned off. A control whose y in its parent is above zero loses its full
// frame; one at the top loses its card frame instead.
void FrameByPage(TvkPageControl* pages) {
    pages->SetShowShadow(false);
    if (pages->y() > 0)
        pages->SetShowFullFrame(false);
    else
        pages->SetShowCardFrame(false);
}

namespace {

// Keeps a page's picture over the whole page, a pixel beyond each edge, whenever the page is sized.
class TPagePictureFit : public QObject {
public:
    // The filter is a child of the picture, so it is deleted with it. It fits the picture once
    // here, because the page may already have its size and no resize event would follow.
    TPagePictureFit(TvkImage* picture, QWidget* page) : QObject(picture), Picture(picture), Page(page) {
        page->installEventFilter(this);
        Fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == Page && event->type() == QEvent::Resize)
            Fit();
        // Returning false lets the resize still reach the page itself.
        return false;
    }

private:
    void Fit() {
        // A page of 400 by 300 gives (-1, -1, 402, 302), one pixel past every edge.
        const QRect over = Page->rect().adjusted(-1, -1, 1, 1);
        Picture->SetBounds(over.x(), over.y(), over.width(), over.height());
    }
    TvkImage* Picture;
    QWidget* Page;
};

} // namespace

TvkImage* MakePagePicture(TComponent* owner, QWidget* page, const std::string& name,
                          const std::string& picture) {
    auto* image = new TvkImage(owner, page);
    image->SetName(name);
    // Stretch scales the skin to whatever size Fit gives it. lower() sends it beneath the page's
    // existing children.
    image->SetStretch(true);
    image->Picture()->SetImageCode(picture);
    image->lower();
    new TPagePictureFit(image, page);
    return image;
}

TvkImgButton* MakeCheckButton(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                              const std::string& caption, int group, const std::string& picture,
                              const std::string& checkedPicture) {
    // The button is flat, with no button frame and a white background, so only the picture and
    // caption show. The group index decides which buttons release one another.
    auto* b = new TvkImgButton(owner, parent);
    b->SetName(name);
    b->SetButtonType(TButtonType::btCheck);
    b->SetGroupIndex(group);
    b->SetImgBtnRect(TImgBtnRect::ibrNone);
    b->SetButtonStyle(TButtonStyle::bsFlat);
    b->SetColor(clWhite);
    b->SetBounds(place.x(), place.y(), place.width(), place.height());
    b->Captions()->SetCaption(caption);
    b->Captions()->SetHorizon(THorizon::thRightJustify);
    b->Captions()->SetVertical(TVertical::tvCenter);
    // Check and radio captions use 13-pixel text in 0x333333.
    SetCaptionFont(b, -13, TColor(0x333333));
    b->ButtonImg()->SetImgEnabledCode(picture);
    b->ButtonImg()->SetImgDownedCode(checkedPicture);
    return b;
}

TvkImgButton* MakeRadioButton(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                              const std::string& caption, int group, const std::string& picture,
                              const std::string& checkedPicture) {
    // The radio button is a check button with its type switched afterwards, so it keeps the check
    // button's pictures, caption alignment and font.
    TvkImgButton* b = MakeCheckButton(owner, parent, name, place, caption, group, picture, checkedPicture);
    b->SetButtonType(TButtonType::btRadio);
    // The caption keeps a little room from its circle instead of touching it.
    b->Captions()->GetMargin()->SetLeft(6);
    return b;
}

// The style is taken by value and moved in, so later changes to the caller's style do not reach
// the painter; they go through the public Style member instead.
TListCellPainter::TListCellPainter(TCellStyle style, QObject* parent)
    : QStyledItemDelegate(parent), Style(std::move(style)) {}

void TListCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Pen, font and clip are all changed below. save/restore hands the painter back to the view
    // unchanged for the next cell.
    painter->save();
    // A focused cell is drawn with the selected colours even when it is not selected.
    const bool selected =
        option.state.testFlag(QStyle::State_Selected) || option.state.testFlag(QStyle::State_HasFocus);
    painter->fillRect(option.rect, selected ? Style.SelectedBackground : Style.Background);
    if (Style.RowLine.isValid()) {
        painter->setPen(Style.RowLine);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    // The clip keeps custom drawing and text inside the cell.
    painter->setClipRect(option.rect);
    // A CustomCell that returns false falls through to the plain text drawing.
    if (!CustomCell || !CustomCell(*painter, option.rect, index)) {
        painter->setPen(selected ? Style.SelectedText : Style.Text);
        painter->setFont(option.font);
        const Qt::Alignment align = index.column() < int(Style.Alignments.size())
                                        ? Style.Alignments[size_t(index.column())]
                                        : Qt::AlignLeft;
        // A column centred vertically sits in the middle of the whole row, whatever the font's
        // height; the others hang from TextTop.
        const bool middle = align.testFlag(Qt::AlignVCenter);
        // For a left-aligned column with TextLeft 20 and TextTop 4, a cell (0, 0, 200, 30) gives
        // an area from x 20 to 196 and from y 4 down. Qt::AlignCenter sets neither the left nor
        // the right flag, so it gets no left inset and a right inset of 4.
        const QRect area = option.rect.adjusted(align.testFlag(Qt::AlignLeft) ? Style.TextLeft : 0,
                                                middle ? 0 : Style.TextTop,
                                                align.testFlag(Qt::AlignRight) ? -Style.TextLeft : -4, 0);
        // Line breaks become spaces and carriage returns are dropped, so a multi-line value stays
        // one line, then ends in an ellipsis where it is too wide.
        const QString text = index.data(Qt::DisplayRole).toString().replace('\n', ' ').remove('\r');
        const QString line = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
        painter->drawText(area,
                          (align & Qt::AlignHorizontal_Mask) | (middle ? Qt::AlignVCenter : Qt::AlignTop) |
                              Qt::TextSingleLine,
                          line);
    }
    painter->restore();
}

TListGrid MakeListGrid(QWidget* parent, const QString& name, const QRect& place,
                       const std::vector<int>& widths, int rowHeight, const TCellStyle& style, int pixels) {
    // The column count comes from widths. The rows are fixed at rowHeight and cannot be dragged to
    // another height.
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setGeometry(place);
    grid->setColumnCount(int(widths.size()));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < int(widths.size()); ++c)
        grid->setColumnWidth(c, widths[size_t(c)]);
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setFont(FormFont(pixels, false));
    // The painter is parented to the grid and is returned with it, so the caller can set
    // CustomCell or change Style afterwards.
    auto* painter = new TListCellPainter(style, grid);
    grid->setItemDelegate(painter);
    return {grid, painter};
}

void DrawWholeLine(QPainter& painter, const QRect& area, Qt::Alignment align, const QString& text,
                   int smallestPixels) {
    QFont font = painter.font();
    // Shrinking starts from the resolved pixel size, which is also there for a font given in
    // points.
    int pixels = QFontInfo(font).pixelSize();
    // The font loses one pixel per pass. It stops at smallestPixels even if the text is still too
    // wide. A font that starts at or below that size is never shrunk.
    while (pixels > smallestPixels && QFontMetrics(font).horizontalAdvance(text) > area.width())
        font.setPixelSize(--pixels);
    painter.save();
    painter.setFont(font);
    painter.drawText(area, align | Qt::TextSingleLine, text);
    painter.restore();
}

void FillListGrid(QTableWidget* grid, const std::vector<std::vector<std::string>>& rows) {
    // Old items are dropped before the row count changes. Cells past the grid's column count are
    // ignored, and a short row leaves its last cells empty.
    grid->clearContents();
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(rows[size_t(r)].size()) && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[size_t(r)][size_t(c)])));
    grid->clearSelection();
}

QWidget* MakeGridHeader(QWidget* parent, const QString& name, const QRect& place,
                        const std::vector<TGridTitle>& titles) {
    auto* header = new QFrame(parent);
    header->setObjectName(name);
    header->setGeometry(place);
    // The selector names the frame by its object name, so the grey does not fall on the labels
    // inside it.
    header->setStyleSheet(QStringLiteral("#%1 { background: rgb(102, 102, 102); }").arg(name));
    int left = 0;
    // The titles are laid left to right by adding up their widths: 419, 132 and 68 start at 0, 419
    // and 551. Widths summing past place's width run beyond the frame.
    for (const TGridTitle& t : titles) {
        QLabel* label =
            MakeColorLabel(header, {}, QRect(left, 0, t.Width, place.height()), 13, true, Qt::white, t.Title);
        label->setAlignment(Qt::AlignCenter);
        left += t.Width;
    }
    return header;
}

} // namespace kwo
