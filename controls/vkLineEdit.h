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
//  - boxes holding one number in parts (JoinNumberBoxes): a whole number pasted into one of them is
//    spread over it and the boxes after it, its first part going to the picker before the boxes when
//    it has one ("010" of "010-1234-5678").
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
    // Takes the first part of a number when it is one it knows (a picker's item), and answers
    // whether it did.
    using TLeadPart = std::function<bool(const QString& part)>;
    // `parts`, this box among them, hold one number in parts, in order; `lead`, when set, takes the
    // part before them.
    void SetNumberParts(std::vector<QPointer<TvkLineEdit>> parts, TLeadPart lead = {}) {
        FParts = std::move(parts);
        FLead = std::move(lead);
    }

    // Takes `text` as pasted over the selection at the cursor: cleaned, spread or refused as the box's
    // kind has it.
    void Paste(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // What becomes of a pasted text when `kept` characters of the box stay beside it.
    struct TTaking {
        QString Text;       // to insert
        QStringList Spread; // or: the parts for this box and those after it
        QString Refusal;    // or: why nothing is taken
    };
    TTaking Take(const QString& pasted, int kept) const;
    // The parts a number of `groups` (as pasted, between its separators) fills in this box and the
    // boxes after it; empty when it fits none of them. A part before those is given to the lead.
    QStringList SpreadOverParts(const QStringList& groups) const;
    void Spread(const QStringList& parts);
    void Refuse(const QString& message);

    TKind FKind = TKind::Text;
    std::vector<QPointer<TvkLineEdit>> FParts;
    TLeadPart FLead;
};

} // namespace kwo
