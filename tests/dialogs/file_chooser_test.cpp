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
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace kwo {
namespace {

using test::WaitUntil;

class FileChooserTest : public ::testing::Test, public test::WithFormApp {
protected:
    FileChooserTest() {
        // What the dialogs keep for the desktop (column widths, folders visited) goes to a folder
        // of the test's own, not to the user's settings other runs read.
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.Path()));
        // As the program sets it at start; the desktop's own locale stays what the machine says.
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        std::ofstream(folder.File("customers.xls")) << "x";
        QFile file(QString::fromStdString(folder.File("customers.xls")));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(Modified, QFileDevice::FileModificationTime));
        // The screen asking: a modal window off the screen's middle (its centre 40 pixels up and
        // left of it), smaller than the dialog, with room on both sides for the dialog however wide
        // the machine's fonts and the listing's columns make it.
        owner.setWindowTitle(QStringLiteral("고객 관리"));
        QRect place(0, 0, 460, 365);
        place.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(40, 40));
        owner.setGeometry(place);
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
    test::TempFolder settings;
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

// Every column of the list shows whole, the files' types written in the program's language (an
// Excel workbook's is long) and a long Korean name among them, without scrolling sideways; the
// dialog grows for it, but no further than the edge of the main window under the screen that asked.
TEST_F(FileChooserTest, EveryColumnShowsWholeInsideTheMainWindow) {
    for (const char* name : {"고객목록_2026년_12월_단골고객.xlsx", "SMS_SAMPLE.xls", "매장 사진.jpg"})
        std::ofstream(folder.File(name)) << "x";
    std::filesystem::create_directory(folder.File("지난 자료"));
    // A main window narrower than the screen, so that its edge is the one the dialog meets.
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(10, 20, 760, 560);
    main.show();
    QWidget screen(&main, Qt::Window | Qt::FramelessWindowHint);
    screen.setGeometry(160, 117, 460, 365);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeModalWidget() == &screen; }));

    // A name too long for the main window's width: the other columns still show whole, the names
    // take the rest.
    const std::string longName = QStringLiteral("매장_고객_명단").repeated(12).toStdString() + ".xls";
    const struct {
        const char* what;
        TFileChoice choice;
        int rows;
        bool longName;
    } cases[] = {
        {"workbooks", {"엑셀 파일", "Excel File (*.xlsx *.xls)", folder.Path(), {}}, 4, false},
        {"everything", {"찾아보기", "All (*)", folder.Path(), {}}, 5, false},
        {"a name longer than the main window",
         {"엑셀 파일", "Excel File (*.xlsx *.xls)", folder.Path(), {}},
         5,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.longName)
            std::ofstream(folder.File(longName)) << "x";
        const std::string chosen = Choose(false, c.choice, [&](QFileDialog& dialog) {
            auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(tree, nullptr);
            // What each column needs for its widest cell, as the view measures it.
            QAbstractItemView* view = tree;
            QAbstractItemModel* model = view->model();
            EXPECT_TRUE(WaitUntil([&] { return model->rowCount(view->rootIndex()) == c.rows; }));
            // The columns take the listing in once it is read.
            EXPECT_TRUE(WaitUntil([&] {
                for (int column = c.longName ? 1 : 0; column < 4; ++column)
                    if (tree->header()->sectionSize(column) < view->sizeHintForColumn(column))
                        return false;
                return true;
            })) <<
                [&] {
                    std::string widths;
                    for (int column = 0; column < 4; ++column)
                        widths += std::to_string(tree->header()->sectionSize(column)) + "/" +
                                  std::to_string(view->sizeHintForColumn(column)) + " ";
                    return widths;
                }();
            EXPECT_LE(tree->header()->length(), view->viewport()->width());
            EXPECT_TRUE(main.frameGeometry().contains(dialog.frameGeometry()))
                << dialog.frameGeometry().x() << "," << dialog.frameGeometry().width();
            const QPoint off = dialog.frameGeometry().center() - screen.frameGeometry().center();
            EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
            if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
                dialog.grab().save(QString::fromUtf8(dir) + "/file_dialog_columns.png");
        });
        EXPECT_EQ(chosen, "");
    }
}

} // namespace
} // namespace kwo
