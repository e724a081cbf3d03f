#pragma once
// The kit's multi-line text field. Every memo of the screens is one of these (made with MakeMemo,
// controls/vkFormBuilders.h), so what is pasted or dropped into any of them passes one guard.
//
// Qt 6.4 reads the first format of whatever is pasted before it looks whether there is one: a
// paste (Ctrl+V, Shift+Insert, the context menu), a middle click or a drop that offers no format at
// all, as the clipboard or the X selection does when no program holds it, ends the program. Such
// a paste inserts nothing here; everything else is Qt's own paste.
#include <QPlainTextEdit>

namespace kwo {

class TvkMemo : public QPlainTextEdit {
public:
    explicit TvkMemo(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace kwo
