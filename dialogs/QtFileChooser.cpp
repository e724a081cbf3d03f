#include "dialogs/QtFileChooser.h"

#include "controls/vkForm.h"
#include "dialogs/DialogFrame.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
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

// Where the dialog may stand: on the screen, and inside the main window the window that asked was
// opened over (the bottom window of its chain), when it was opened over one.
QRect Bounds(const QWidget* owner, const QWidget* dialog) {
    const QScreen* screen = owner ? owner->screen() : dialog->screen();
    QRect bounds = screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QWidget* main = owner ? OutermostWindow(owner) : nullptr;
    if (main && main != owner->window() && main->isVisible())
        bounds &= main->frameGeometry();
    return bounds;
}

// What the dialog gets each time it is shown, with the size it then has: a date column wide enough
// for a date written in the program's language (the desktop's width for it would cut it short), and
// its place in the middle of its owner's window. Each listing read then gets columns as wide as
// their cells (a workbook's type written in the program's language is longer than the desktop
// leaves room for), the dialog growing for them as far as the main window's edge; there, the names
// take what the other columns leave.
class TWhenShown final : public QObject {
public:
    TWhenShown(QFileDialog* dialog, const QWidget* owner) : QObject(dialog), FOwner(owner) {
        dialog->installEventFilter(this);
        FRefit.setSingleShot(true);
        FRefit.setInterval(0);
        connect(&FRefit, &QTimer::timeout, this, [this, dialog] {
            if (dialog->isVisible())
                FitColumns(dialog);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        // A dialog being taken down is a plain widget by then, and is left alone.
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog)
            return false;
        QTreeView* view = List(dialog);
        if (event->type() == QEvent::Show) {
            // The column widths the desktop keeps for every program's file dialogs, which the
            // dialog saves as it goes: they get back what they were, not what this listing needed.
            if (view && FKeptWidths.isEmpty())
                FKeptWidths = view->header()->saveState();
            WatchListing(dialog);
            FitDates(dialog);
            Place(dialog);
        } else if (event->type() == QEvent::Hide && view && !FKeptWidths.isEmpty()) {
            view->header()->restoreState(FKeptWidths);
        }
        return false;
    }

private:
    // The cell's own margins and a little air.
    static constexpr int kDateMargin = 16;
    static constexpr int kColumns = 4;

    static QTreeView* List(QFileDialog* dialog) {
        return dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    }

    // In the middle of the window that asked, as far as the bounds allow.
    void Place(QFileDialog* dialog) {
        if (!FOwner)
            return;
        CenterOnWindowOf(dialog, FOwner, Bounds(FOwner, dialog));
    }

    // Rows read, changed or replaced (another folder) are measured again, together once the burst is over.
    void WatchListing(QFileDialog* dialog) {
        QTreeView* view = List(dialog);
        if (FWatching || !view || !view->model())
            return;
        FWatching = true;
        QAbstractItemModel* model = view->model();
        auto refit = [this] { FRefit.start(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(dialog, &QFileDialog::directoryEntered, this, refit);
    }

    // What the list lacks to show every column beside the vertical scroll bar a long folder brings.
    static int Lacking(QTreeView* view) {
        const int scrollBar = view->verticalScrollBar()->isVisible()
                                  ? 0
                                  : view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return view->header()->length() + scrollBar - view->viewport()->width();
    }

    // Grows the dialog by what the list lacks, within the main window and the screen; false when
    // the list still lacks room.
    bool Grow(QFileDialog* dialog, QTreeView* view) {
        const int missing = Lacking(view);
        if (missing <= 0)
            return true;
        const int frame = dialog->frameGeometry().width() - dialog->width();
        const int widest = std::max(Bounds(FOwner, dialog).width() - frame, dialog->width());
        dialog->resize(std::min(dialog->width() + missing, widest), dialog->height());
        // The layout gives the list its new width at once.
        if (dialog->layout())
            dialog->layout()->activate();
        return Lacking(view) <= 0;
    }

    void FitDates(QFileDialog* dialog) {
        if (QTreeView* view = List(dialog)) {
            // The widest date of the year: the last day of a two-digit month, an afternoon hour.
            const QString widest =
                QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
            const int wanted = view->fontMetrics().horizontalAdvance(widest) + kDateMargin;
            QHeaderView* header = view->header();
            if (header->sectionSize(kDateColumn) < wanted)
                header->resizeSection(kDateColumn, wanted);
            Grow(dialog, view);
        }
    }

    void FitColumns(QFileDialog* dialog) {
        QTreeView* view = List(dialog);
        if (!view)
            return;
        QHeaderView* header = view->header();
        const QAbstractItemView* cells = view;
        for (int column = 0; column < kColumns; ++column)
            if (header->sectionSize(column) < cells->sizeHintForColumn(column))
                header->resizeSection(column, cells->sizeHintForColumn(column));
        const QSize before = dialog->size();
        // At the main window's edge the names take what the other columns leave.
        if (!Grow(dialog, view))
            header->resizeSection(
                0, std::max(header->minimumSectionSize(), header->sectionSize(0) - Lacking(view)));
        if (dialog->size() != before)
            Place(dialog);
    }

    QPointer<const QWidget> FOwner;
    QByteArray FKeptWidths;
    QTimer FRefit;
    bool FWatching = false;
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
    AskForCloseButtonOnly(&dialog);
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
