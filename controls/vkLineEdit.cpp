#include "controls/vkLineEdit.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace kwo {

namespace {

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A pasted text on one line: each tab and line break (CR LF counted once) a space, the break ending
// the text dropped, other control characters left out.
QString OneLine(QString text) {
    while (!text.isEmpty() && IsLineBreak(text.back()))
        text.chop(1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\t' || IsLineBreak(c))
            line += u' ';
        else if (c.category() != QChar::Other_Control)
            line += c;
    }
    return line;
}

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// What may stand between the parts of a number as it is written: "010-9876-5432", "123 45 67890",
// "02.123.4567".
bool IsNumberSeparator(QChar c) {
    return c == u'-' || c == u'.' || c.isSpace();
}

QString RoomRefusal(int room) {
    return QStringLiteral("숫자는 %1자리까지 입력 가능합니다.").arg(room);
}

bool Writable(const TvkLineEdit* box) {
    return box && box->isEnabled() && !box->isReadOnly();
}

void RefuseLater(const QString& message) {
    // After the paste or the drop has ended: a drop waits for its answer while a message is open.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text = message.toStdString()] { ShowMessageBox(text); },
        Qt::QueuedConnection);
}

} // namespace

TvkLineEdit::TvkLineEdit(QWidget* parent) : QLineEdit(parent) {}

TvkLineEdit::TTaking TvkLineEdit::Take(const QString& pasted, const QString& before,
                                       const QString& after) const {
    TTaking taking;
    switch (FKind) {
    case TKind::Text:
        taking.Text = OneLine(pasted);
        break;
    case TKind::Id:
        for (const QChar c : pasted) {
            if (c.isSpace() || c.category() == QChar::Other_Control)
                continue;
            if (c.unicode() <= u' ' || c.unicode() > u'~') {
                taking.Refusal = QStringLiteral("영문, 숫자와 기호만 입력 가능합니다.");
                return taking;
            }
            taking.Text += c;
        }
        break;
    case TKind::Digits: {
        QStringList groups;
        QString group;
        for (const QChar c : pasted) {
            if (IsDigit(c)) {
                group += c;
            } else if (IsNumberSeparator(c)) {
                if (!group.isEmpty())
                    groups << group;
                group.clear();
            } else {
                taking.Refusal = QStringLiteral("숫자만 입력 가능합니다.");
                return taking;
            }
        }
        if (!group.isEmpty())
            groups << group;
        const QString digits = groups.join(QString());
        if (before.size() + digits.size() + after.size() <= maxLength())
            taking.Text = digits;
        else if (std::find(FParts.begin(), FParts.end(), this) != FParts.end())
            return PlaceNumber(groups, before, after);
        else
            // Cut to the room, it would be another number.
            taking.Refusal = RoomRefusal(maxLength());
        break;
    }
    }
    return taking;
}

TvkLineEdit::TTaking TvkLineEdit::FillParts(int from, const QStringList& parts) const {
    const int lead = FLead ? 1 : 0;
    if (from < 0 || parts.size() != int(FParts.size()) + lead - from)
        return {};
    TTaking taking;
    for (int i = 0; i < parts.size(); ++i) {
        if (from + i < lead)
            continue;
        const TvkLineEdit* box = FParts[size_t(from + i - lead)];
        if (!Writable(box) || parts[i].size() > box->maxLength())
            return {};
        taking.Parts << parts[i];
    }
    if (from < lead) {
        // A number that fits the boxes but begins with a part the picker does not offer.
        const QStringList items = FLead.Items();
        if (items.isEmpty())
            return {};
        if (!items.contains(parts.front())) {
            taking.Refusal =
                QStringLiteral("앞자리가 %1인 번호만 입력 가능합니다.").arg(items.join(QStringLiteral(", ")));
            taking.Parts.clear();
            return taking;
        }
        taking.Lead = parts.front();
    }
    taking.From = std::max(from - lead, 0);
    taking.CaretBox = int(FParts.size()) - 1;
    taking.Caret = int(taking.Parts.back().size());
    return taking;
}

TvkLineEdit::TTaking TvkLineEdit::PlaceNumber(const QStringList& groups, const QString& before,
                                              const QString& after) const {
    const int count = int(FParts.size());
    const int at = int(std::find(FParts.begin(), FParts.end(), this) - FParts.begin());
    const int lead = FLead ? 1 : 0;
    // This box's place among the number's parts, and the parts in all.
    const int part = at + lead, parts = count + lead;
    auto placed = [](const TTaking& taking) { return taking.From >= 0 || !taking.Refusal.isEmpty(); };
    auto length = [this](int box) { return FParts[size_t(box)] ? FParts[size_t(box)]->maxLength() : 0; };
    auto room = [&](int from) {
        int sum = 0;
        for (int box = from; box < count; ++box)
            sum += length(box);
        return sum;
    };
    const QString digits = groups.join(QString());

    // Written in its parts: the whole number, or the parts from this box on.
    if (groups.size() > 1)
        for (const int from : {0, part})
            if (groups.size() == parts - from)
                if (TTaking taking = FillParts(from, groups); placed(taking))
                    return taking;
    if (FLayout == TNumberLayout::Telephone) {
        // The whole number, as a Korean number is written, into whichever box it was pasted.
        if (parts == 3)
            if (const auto split = SplitTelephoneDigits(digits.toStdString()))
                if (TTaking taking = FillParts(0, {QString::fromStdString((*split)[0]),
                                                   QString::fromStdString((*split)[1]),
                                                   QString::fromStdString((*split)[2])});
                    placed(taking))
                    return taking;
        // The number after its prefix ("1234567" as 123-4567), pasted where it begins.
        if (part == parts - 2 && (digits.size() == 7 || digits.size() == 8) && digits.front() != u'0')
            if (TTaking taking = FillParts(part, {digits.chopped(4), digits.right(4)}); placed(taking))
                return taking;
    } else if (digits.size() == room(0)) {
        // The whole number filling every box to its length ("1234567890").
        QStringList cut;
        for (int box = 0, from = 0; box < count; from += length(box++))
            cut << digits.mid(from, length(box));
        if (TTaking taking = FillParts(lead, cut); placed(taking))
            return taking;
    }

    TTaking taking;
    if (FLayout == TNumberLayout::Telephone && digits.size() > maxLength()) {
        taking.Refusal = QStringLiteral("올바른 전화번호가 아닙니다.");
        return taking;
    }
    // A paste that fits its box goes in as typed: what it pushes past the box's end goes on into
    // the boxes after it, ahead of what they hold.
    QString flow = before + digits + after;
    for (int box = at + 1; box < count; ++box) {
        if (!Writable(FParts[size_t(box)])) {
            taking.Refusal = RoomRefusal(room(at));
            return taking;
        }
        flow += FParts[size_t(box)]->text();
    }
    if (flow.size() > room(at)) {
        taking.Refusal = RoomRefusal(room(at));
        return taking;
    }
    taking.From = at;
    for (int box = at, from = 0; box < count; from += length(box++))
        taking.Parts << flow.mid(from, length(box));
    // The cursor stays after the pasted digits.
    taking.CaretBox = at;
    taking.Caret = int(before.size() + digits.size());
    while (taking.CaretBox < count - 1 && taking.Caret > length(taking.CaretBox))
        taking.Caret -= length(taking.CaretBox++);
    return taking;
}

void TvkLineEdit::Spread(const TTaking& taking) {
    if (!taking.Lead.isEmpty())
        FLead.Take(taking.Lead);
    for (int i = 0; i < taking.Parts.size(); ++i) {
        if (TvkLineEdit* box = FParts[size_t(taking.From + i)]) {
            // Inserted as typed: what the screen does with a box's typing (moving on when full) follows.
            box->selectAll();
            box->insert(taking.Parts[i]);
        }
    }
    if (TvkLineEdit* box = FParts[size_t(taking.CaretBox)]) {
        box->setFocus();
        box->setCursorPosition(taking.Caret);
    }
}

void TvkLineEdit::Refuse(const QString& message) {
    Q_EMIT inputRejected();
    RefuseLater(message);
}

void TvkLineEdit::Paste(const QString& text) {
    if (isReadOnly())
        return;
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const TTaking taking = Take(text, this->text().left(start), this->text().mid(end));
    if (!taking.Refusal.isEmpty())
        return Refuse(taking.Refusal);
    if (taking.From >= 0)
        return Spread(taking);
    if (!taking.Text.isEmpty() || hasSelectedText())
        insert(taking.Text);
}

bool TvkLineEdit::event(QEvent* event) {
    const bool taken = QLineEdit::event(event);
    // Qt 6.4 keeps the style's own password character for a box inside a window with a style sheet
    // of its own, whatever the box's sheet says, until the box's style changes again: read again
    // once the box has its style.
    if (event->type() == QEvent::Polish) {
        QEvent restyled(QEvent::StyleChange);
        QLineEdit::changeEvent(&restyled);
    }
    return taken;
}

void TvkLineEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TvkLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        Paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TvkLineEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        // Named as Qt names it (in the language it was given), with its shortcut after a tab.
        if (!action->text().startsWith(QLineEdit::tr("&Paste")))
            continue;
        // The menu's Paste is Qt's own, which inserts the clipboard as it is.
        disconnect(action, &QAction::triggered, this, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
    }
    menu->popup(event->globalPos());
}

void TvkLineEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    // Text moved within the box is its own already.
    if (isReadOnly() || event->source() == this || !data || !data->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Put where it is let go, as Qt's drop puts it.
    const int at = cursorPositionAt(event->position().toPoint());
    const TTaking taking = Take(data->text(), text().left(at), text().mid(at));
    if (!taking.Refusal.isEmpty()) {
        event->ignore();
        return Refuse(taking.Refusal);
    }
    if (taking.From >= 0) {
        Spread(taking);
        event->acceptProposedAction();
        return;
    }
    // Qt's drop, which places the text where it was let go, of the text as the box takes it.
    QMimeData taken;
    taken.setText(taking.Text);
    QDropEvent drop(event->position(), event->possibleActions(), &taken, event->buttons(), event->modifiers(),
                    event->type());
    QLineEdit::dropEvent(&drop);
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

} // namespace kwo
