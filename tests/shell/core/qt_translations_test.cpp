// Qt's own texts in Korean: the program installs the system's Qt translations at start, so the
// standard dialogs (the file dialogs among them) and the context menus speak Korean as the
// program's screens do.
#include "shell/core/KwoApplication.h"

#include "tests/support/TempFolder.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace kwo {
namespace {

QString LabelText(const QWidget& owner, const char* name) {
    const auto* label = owner.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

TEST(QtTranslations, StandardDialogsAndMenusSpeakKorean) {
    test::FormApp();
    ASSERT_TRUE(InstallQtKorean());

    // A standard dialog's buttons.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save |
                         QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("확인"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("취소"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("저장"));
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("열기"));

    // The file dialog the picture and workbook choices open, on a folder with a folder and a picture.
    // What it keeps for the desktop goes to a folder of the test's own, not the user's settings.
    test::TempFolder settings;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.Path()));
    test::TempFolder folder;
    std::filesystem::create_directory(folder.File("사진"));
    std::ofstream(folder.File("매장.png"), std::ios::binary) << std::string("\x89PNG\r\n\x1a\n", 8);
    QFileDialog dialog(nullptr, QStringLiteral("찾아보기"), QString::fromStdString(folder.Path()),
                       QStringLiteral("All (*.png *.jpg *.jpeg);;PNG Image File (*.png)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    EXPECT_EQ(LabelText(dialog, "lookInLabel"), QStringLiteral("다음에서 찾기:"));
    EXPECT_EQ(LabelText(dialog, "fileNameLabel"), QStringLiteral("파일 이름(&N):"));
    EXPECT_EQ(LabelText(dialog, "fileTypeLabel"), QStringLiteral("파일 형식:"));
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("열기(&O)"))) << buttons.join(',').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("취소"))) << buttons.join(',').toStdString();
    // The kind column names the folder and the picture in Korean too.
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return model->rowCount(model->index(QString::fromStdString(folder.Path()))) == 2; }));
    const QModelIndex folderRow = model->index(QString::fromStdString(folder.File("사진")));
    EXPECT_EQ(model->type(folderRow), QStringLiteral("폴더"));
    const QString pictureKind = model->type(model->index(QString::fromStdString(folder.File("매장.png"))));
    EXPECT_FALSE(pictureKind.contains(QStringLiteral("image"), Qt::CaseInsensitive))
        << pictureKind.toStdString();
    if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
        dialog.grab().save(QString::fromUtf8(dir) + "/file_dialog.png");

    // A text field's context menu, and the web pages' menu once the web engine shows one.
    QLineEdit edit(QStringLiteral("가나다"));
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* a : menu->actions())
        actions << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_TRUE(actions.contains(QStringLiteral("복사(&C)"))) << actions.join(',').toStdString();
    EXPECT_TRUE(actions.contains(QStringLiteral("붙여넣기(&P)"))) << actions.join(',').toStdString();
    EXPECT_NE(QCoreApplication::translate("QWebEnginePage", "Back"), QStringLiteral("Back"));
}

} // namespace
} // namespace kwo
