#include "controls/vkLineEdit.h"

#include "library/IMessageDialogs.h"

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
#include <numeric>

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

void RefuseLater(const QString& message) {
    // After the paste or the drop has ended: a drop waits for its answer while a message is open.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text = message.toStdString()] { ShowMessageBox(text); },
        Qt::QueuedConnection);
}

} // namespace

TvkLineEdit::TvkLineEdit(QWidget* parent) : QLineEdit(parent) {}

TvkLineEdit::TTaking TvkLineEdit::Take(const QString& pasted, int kept) const {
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
        if (kept + digits.size() <= maxLength()) {
            taking.Text = digits;
            break;
        }
        taking.Spread = SpreadOverParts(groups);
        if (taking.Spread.isEmpty()) {
            // Cut to the room, it would be another number.
            int room = maxLength();
            if (const auto at = std::find(FParts.begin(), FParts.end(), this); at != FParts.end())
                room = std::accumulate(at, FParts.end(), 0, [](int sum, const QPointer<TvkLineEdit>& part) {
                    return sum + (part ? part->maxLength() : 0);
                });
            taking.Refusal = QStringLiteral("숫자는 %1자리까지 입력 가능합니다.").arg(room);
        }
        break;
    }
    }
    return taking;
}

QStringList TvkLineEdit::SpreadOverParts(const QStringList& groups) const {
    const auto at = std::find(FParts.begin(), FParts.end(), this);
    if (at == FParts.end())
        return {};
    const std::vector<QPointer<TvkLineEdit>> rest(at, FParts.end());
    for (const auto& part : rest)
        if (!part || !part->isEnabled() || part->isReadOnly())
            return {};
    int room = 0;
    for (const auto& part : rest)
        room += part->maxLength();
    QString digits = groups.join(QString());
    QStringList written = groups;
    // The first part before the boxes, given to the lead once the rest fits them.
    QString lead;
    if (FLead && at == FParts.begin()) {
        if (groups.size() == int(rest.size()) + 1)
            lead = written.takeFirst();
        else if (groups.size() == 1 && digits.size() > room)
            lead = digits.left(digits.size() - room);
        digits.remove(0, lead.size());
    }
    QStringList parts;
    // As it was written, a part for each box ("123-45-67890").
    bool eachFits = written.size() == int(rest.size());
    for (size_t i = 0; eachFits && i < rest.size(); ++i)
        eachFits = written[int(i)].size() <= rest[i]->maxLength();
    if (eachFits) {
        parts = written;
    } else if (digits.size() == room) {
        // Or the digits alone filling every box to its length ("1234567890").
        int from = 0;
        for (const auto& part : rest) {
            parts << digits.mid(from, part->maxLength());
            from += part->maxLength();
        }
    }
    if (parts.isEmpty() || (!lead.isEmpty() && !FLead(lead)))
        return {};
    return parts;
}

void TvkLineEdit::Spread(const QStringList& parts) {
    const auto at = std::find(FParts.begin(), FParts.end(), this);
    TvkLineEdit* last = this;
    for (int i = 0; i < parts.size(); ++i) {
        last = at[i];
        // Inserted as typed: what the screen does with a box's typing (moving on when full) follows.
        last->selectAll();
        last->insert(parts[i]);
    }
    last->setFocus();
    last->end(false);
}

void TvkLineEdit::Refuse(const QString& message) {
    Q_EMIT inputRejected();
    RefuseLater(message);
}

void TvkLineEdit::Paste(const QString& text) {
    if (isReadOnly())
        return;
    const TTaking taking = Take(text, this->text().size() - selectionLength());
    if (!taking.Refusal.isEmpty())
        return Refuse(taking.Refusal);
    if (!taking.Spread.isEmpty())
        return Spread(taking.Spread);
    if (!taking.Text.isEmpty() || hasSelectedText())
        insert(taking.Text);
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
    const TTaking taking = Take(data->text(), text().size());
    if (!taking.Refusal.isEmpty()) {
        event->ignore();
        return Refuse(taking.Refusal);
    }
    if (!taking.Spread.isEmpty()) {
        Spread(taking.Spread);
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
