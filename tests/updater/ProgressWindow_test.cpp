// The progress window as the user sees it: its fixed layout, and a cancel before anything started.
#include "updater/uMain.h"
#include "updater/uUtils.h"

#include "tests/support/gui/FormTestApp.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kwo;

// Resets the updater's globals before each test, so no form sees state left by the one before.
struct ProgressWindow : ::testing::Test, kwo::test::WithFormApp {
    void SetUp() override { ResetUpdaterGlobals(); }
};

// Checks the fixed size, the window flags and each named child's geometry, then fills the labels
// and bars and saves a picture of the result.
TEST_F(ProgressWindow, KeepsItsGivenLayout) {
    TfMain form;
    EXPECT_EQ(form.size(), QSize(800, 235));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("업데이트"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // Children are found by object name, so a renamed widget fails here even when its geometry is
    // right.
    const std::pair<const char*, QRect> layout[] = {
        {"lbText", {16, 70, 417, 23}},        {"lbTextAll", {18, 144, 417, 23}},
        {"ProgressOne", {16, 93, 760, 42}},   {"ProgressAll", {16, 167, 760, 40}},
        {"bsSkinButton1", {690, 3, 108, 37}},
    };
    for (const auto& [name, rect] : layout) {
        auto* w = form.findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->geometry(), rect) << name;
    }
    form.lbTextAll->setText(QStringLiteral("전체 (2/3) 진행중"));
    form.lbText->setText(QStringLiteral("파일 다운로드 중(menuList.cfg) "));
    form.ProgressOne->setRange(0, 200);
    form.ProgressOne->setValue(150);
    form.ProgressAll->setRange(0, 300);
    form.ProgressAll->setValue(100);
    // 150 of a range of 200 shows as 75%.
    EXPECT_EQ(form.ProgressOne->text(), "75%");
    const char* tmp = std::getenv("KWO_TEST_TMP");
    std::filesystem::create_directories(tmp ? tmp : "/tmp");
    // Saved as updater_progress.png under KWO_TEST_TMP (or /tmp) for looking at by eye; nothing
    // compares it.
    form.grab().save(QString::fromStdString(std::string(tmp ? tmp : "/tmp") + "/updater_progress.png"));
}

// On a form that has started nothing, reject() sets FCancel and leaves mrCancelled as the result.
TEST_F(ProgressWindow, EscapeActsAsCancel) {
    TfMain form;
    form.reject();
    EXPECT_TRUE(form.FCancel);
    EXPECT_EQ(form.result(), TfMain::mrCancelled);
}
