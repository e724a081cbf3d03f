#include "dialogs/QtFileChooser.h"

#include "controls/vkForm.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace kwo {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The file list's "date modified" column, which the file system model writes in the desktop's
// locale (English on a machine set to no language), written in the program's language as the
// rest of the dialog is.
constexpr int kDateColumn = 3;

class TProgramLocaleDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return QIdentityProxyModel::data(index, role);
    }
};

// What the dialog gets each time it is shown, with the size it then has: a date column wide enough
// for a date written in the program's language (the desktop's width for it would cut it short), and
// its place in the middle of its owner's window.
class TWhenShown final : public QObject {
public:
    TWhenShown(QFileDialog* dialog, const QWidget* owner) : QObject(dialog), FOwner(owner) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = static_cast<QFileDialog*>(watched);
            FitDates(dialog);
            if (FOwner)
                CenterOnWindowOf(dialog, FOwner);
        }
        return false;
    }

private:
    // The cell's own margins and a little air.
    static constexpr int kDateMargin = 16;

    void FitDates(QFileDialog* dialog) {
        if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            // The widest date of the year: the last day of a two-digit month, an afternoon hour.
            const QString widest =
                QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
            const int wanted = view->fontMetrics().horizontalAdvance(widest) + kDateMargin;
            QHeaderView* header = view->header();
            if (header->sectionSize(kDateColumn) < wanted)
                header->resizeSection(kDateColumn, wanted);
            // The dialog grows (within the screen) until every column shows beside the vertical
            // scroll bar a long folder brings, rather than hide the dates behind a scroll bar.
            const int scrollBar = view->verticalScrollBar()->isVisible()
                                      ? 0
                                      : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            const int missing = header->length() + scrollBar - view->viewport()->width();
            if (missing > 0) {
                const QScreen* screen = (FOwner ? FOwner->screen() : dialog->screen());
                const int room = screen ? screen->availableGeometry().width() : dialog->width() + missing;
                dialog->resize(std::min(dialog->width() + missing, room), dialog->height());
            }
        }
    }

    QPointer<const QWidget> FOwner;
};

// The window that asked for the file: the screen running modally on top, else the active window.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// Qt's own dialog rather than the desktop's: it speaks the program's language, and it can be placed
// over the screen that asked (a desktop dialog goes where the desktop puts it, and without a window
// manager nowhere in particular).
std::string Run(QFileDialog::AcceptMode mode, const TFileChoice& choice) {
    QWidget* owner = Owner();
    QFileDialog dialog(owner, Q(choice.Caption), Q(choice.Folder), Q(choice.Filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!choice.SuggestedName.empty())
        dialog.selectFile(Q(choice.SuggestedName));
    dialog.setProxyModel(new TProgramLocaleDates(&dialog));
    new TWhenShown(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

} // namespace

std::string TQtFileChooser::OpenFile(const TFileChoice& choice) {
    return Run(QFileDialog::AcceptOpen, choice);
}

std::string TQtFileChooser::SaveFile(const TFileChoice& choice) {
    return Run(QFileDialog::AcceptSave, choice);
}

} // namespace kwo
