#include "controls/vkMemo.h"

#include <QMimeData>

namespace kwo {

namespace {

bool OffersSomething(const QMimeData* source) {
    return source && !source->formats().isEmpty();
}

} // namespace

TvkMemo::TvkMemo(QWidget* parent) : QPlainTextEdit(parent) {}

bool TvkMemo::canInsertFromMimeData(const QMimeData* source) const {
    return OffersSomething(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void TvkMemo::insertFromMimeData(const QMimeData* source) {
    // Every way in (keys, the context menu, the middle button, a drop) ends here, whatever
    // canInsertFromMimeData said when the menu opened or the drag entered.
    if (OffersSomething(source))
        QPlainTextEdit::insertFromMimeData(source);
}

} // namespace kwo
