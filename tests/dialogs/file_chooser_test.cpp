// The program's file dialogs on the offscreen platform: each opens centred on the screen that asked
// (the second one of a screen too), takes a typed name, offers the suggested name for a save, and
// writes the files' dates in the program's language, not the desktop's.
#include "dialogs/QtFileChooser.h"

#include "tests/support/TempFolder.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace kwo {
namespace {

using test::WaitUntil;

class FileChooserTest : public ::testing::Test, public test::WithFormApp {
protected:
    FileChooserTest() {
        // As the program sets it at start; the desktop's own locale stays what the machine says.
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        std::ofstream(folder.File("customers.xls")) << "x";
        QFile file(QString::fromStdString(folder.File("customers.xls")));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(Modified, QFileDevice::FileModificationTime));
        // The screen asking: a modal window off the screen's middle, smaller than the dialog, with
        // room on both sides for the dialog however wide the machine's fonts make it.
        owner.setWindowTitle(QStringLiteral("고객 관리"));
        owner.setGeometry(300, 120, 460, 365);
        owner.setWindowModality(Qt::ApplicationModal);
        owner.show();
        owner.activateWindow();
    }
    ~FileChooserTest() override { QLocale::setDefault(QLocale::c()); }

    // Runs `look` on the dialog once it is up, then answers it with `answer` (empty: cancel).
    std::string Choose(bool save, const TFileChoice& choice, std::function<void(QFileDialog&)> look,
                       const QString& answer = {}) {
        bool looked = false;
        QTimer::singleShot(0, &owner, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            EXPECT_NE(dialog, nullptr);
            if (!dialog)
                return;
            look(*dialog);
            looked = true;
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed where the keyboard is, as the merchant types it: in the dialog, once it is up.
            EXPECT_TRUE(WaitUntil([&] {
                return QApplication::focusWidget() && QApplication::focusWidget()->window() == dialog;
            }));
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != dialog)
                return dialog->reject();
            if (auto* edit = qobject_cast<QLineEdit*>(focus))
                edit->clear();
            QTest::keyClicks(focus, answer);
            QTest::keyClick(focus, Qt::Key_Return);
        });
        TQtFileChooser chooser;
        const std::string path = save ? chooser.SaveFile(choice) : chooser.OpenFile(choice);
        EXPECT_TRUE(looked);
        return path;
    }

    void ExpectCentredOnOwner(const QFileDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &owner);
        const QPoint off = dialog.frameGeometry().center() - owner.frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
    }

    const QDateTime Modified{QDate(2025, 12, 15), QTime(14, 20)};
    test::TempFolder folder;
    QWidget owner;
};

TEST_F(FileChooserTest, EveryDialogOpensCentredOnTheScreenThatAskedAndTakesATypedName) {
    const TFileChoice choice{"엑셀 파일", "Excel File (*.xlsx *.xls)", folder.Path(), {}};
    for (int time = 0; time < 2; ++time) {
        const std::string path = Choose(
            false, choice, [&](QFileDialog& dialog) { ExpectCentredOnOwner(dialog); },
            QStringLiteral("customers.xls"));
        EXPECT_EQ(path, folder.File("customers.xls")) << time;
    }
    // A save offers its name in the folder it names.
    const std::string saved =
        Choose(true, {"엑셀양식 다운", "Excel File (*.xls *.xlsx)", folder.Path(), "SMS_SAMPLE.xls"},
               [&](QFileDialog& dialog) {
                   ExpectCentredOnOwner(dialog);
                   EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
                   auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                   ASSERT_NE(name, nullptr);
                   EXPECT_EQ(name->text(), QStringLiteral("SMS_SAMPLE.xls"));
               });
    EXPECT_EQ(saved, "");
}

TEST_F(FileChooserTest, TheFilesDatesAreWrittenInTheProgramsLanguage) {
    QString shown;
    Choose(false, {"찾아보기", "All (*)", folder.Path(), {}}, [&](QFileDialog& dialog) {
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // The listing fills as the folder is read.
        ASSERT_TRUE(WaitUntil([&] { return model->rowCount(view->rootIndex()) == 1; }));
        const QModelIndex file = model->index(0, 0, view->rootIndex());
        EXPECT_EQ(file.data().toString(), QStringLiteral("customers.xls"));
        shown = file.siblingAtColumn(3).data().toString();
        // Whole in its column, not cut short.
        const int column = view->header()->sectionSize(3);
        EXPECT_LE(view->fontMetrics().horizontalAdvance(shown) + 8, column) << column;
        // And in sight: the list is as wide as its columns, without scrolling.
        EXPECT_LE(view->header()->length(), view->viewport()->width());
        ExpectCentredOnOwner(dialog);
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            dialog.grab().save(QString::fromUtf8(dir) + "/file_dialog_dates.png");
    });
    EXPECT_EQ(shown, QLocale(QLocale::Korean).toString(Modified, QLocale::ShortFormat));
    EXPECT_FALSE(shown.contains(QStringLiteral("Dec"))) << shown.toStdString();
}

} // namespace
} // namespace kwo
