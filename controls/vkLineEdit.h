#pragma once
// The kit's one-line entry box. Every entry box of the screens is one of these (made with
// MakeLineEdit, controls/vkFormBuilders.h), so what is pasted into any of them (Ctrl+V,
// Shift+Insert, the context menu, the middle button, a drop) passes one place that makes it fit the
// box, before the box's length cuts it:
//  - any box: a tab or a line break becomes a space (a one-line box shows them as blanks, and the
//    server would get them), a line break ending the text (the end of a copied line) is dropped, and
//    other control characters go;
//  - an id or password box (AcceptIdOnly): no space, control character or Hangul, typed or pasted. A
//    paste loses its spaces and control characters; one holding Hangul (or any other letter outside
//    ASCII) is refused with a message;
//  - a digits-only box (AcceptDigitsOnly): a number pasted as it is written, with hyphens, spaces or
//    dots, is taken as its digits; one with other signs, or with more digits than the box has room
//    for, is refused with a message rather than cut into another number;
//  - boxes holding one number in parts (JoinNumberBoxes, JoinTelephoneBoxes): a whole number pasted
//    into any of them fills them all, as it was written ("123-45-67890") or, written without
//    separators, by the boxes' lengths or, for a telephone number, as a Korean number is written
//    ("0311234567" as 031-123-4567), its first part going to the picker before the boxes when it
//    has one ("010" of "01012345678"). A paste that fits the box it lands in goes in where it lands,
//    what it pushes past the box's end going on into the boxes after it, as typed digits would.
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

namespace kwo {

class TvkLineEdit : public QLineEdit {
public:
    enum class TKind { Text, Id, Digits };

    explicit TvkLineEdit(QWidget* parent = nullptr);

    TKind Kind() const { return FKind; }
    void SetKind(TKind kind) { FKind = kind; }
    // How a number is parted over its boxes: by the boxes' lengths (a business number), or as a
    // Korean telephone number is written (area or mobile prefix, exchange, line).
    enum class TNumberLayout { Fixed, Telephone };
    // What stands before the boxes and holds the number's first part (a picker).
    struct TLeadPart {
        // The parts it offers; none while it takes nothing.
        std::function<QStringList()> Items;
        // Shows `part`, one of its items.
        std::function<void(const QString& part)> Take;
        explicit operator bool() const { return Items && Take; }
    };
    // `parts`, this box among them, hold one number in parts, in order; `lead`, when set, takes the
    // part before them.
    void SetNumberParts(std::vector<QPointer<TvkLineEdit>> parts, TNumberLayout layout, TLeadPart lead = {}) {
        FParts = std::move(parts);
        FLayout = layout;
        FLead = std::move(lead);
    }

    // Takes `text` as pasted over the selection at the cursor: cleaned, spread or refused as the box's
    // kind has it.
    void Paste(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What becomes of a pasted text put between `before` and `after`, what stays of the box's text.
    struct TTaking {
        QString Text; // to insert
        // Or: the whole texts of the boxes from FParts[From] on, and the lead's part when not empty;
        // the cursor ends in FParts[CaretBox] at Caret.
        int From = -1;
        QStringList Parts;
        QString Lead;
        int CaretBox = -1, Caret = 0;
        QString Refusal; // or: why nothing is taken
    };
    TTaking Take(const QString& pasted, const QString& before, const QString& after) const;
    // Where digits too many for this box go among the boxes of its number; `groups` are the digits
    // as pasted, between their separators.
    TTaking PlaceNumber(const QStringList& groups, const QString& before, const QString& after) const;
    // `parts` as the number's parts from the `from`th on (the lead's first, when there is one).
    TTaking FillParts(int from, const QStringList& parts) const;
    void Spread(const TTaking& taking);
    void Refuse(const QString& message);

    TKind FKind = TKind::Text;
    std::vector<QPointer<TvkLineEdit>> FParts;
    TNumberLayout FLayout = TNumberLayout::Fixed;
    TLeadPart FLead;
};

} // namespace kwo
