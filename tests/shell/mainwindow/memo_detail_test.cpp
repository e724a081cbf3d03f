/*
 * Checks that a shown TfMemoDetail displays its Text read-only under a memo caption by default,
 * and under a weather caption with a 15-point font and a permanent scroll bar when Mode is "1".
 */
#include "shell/mainwindow/uMemoDetail.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kwo;

TEST(MemoDetail, ShowsTheMemoOrTheWeatherComment) {
    int argc = 1;
    char name[] = "memo_detail_test";
    char* argv[] = {name, nullptr};
    // A QApplication must exist before any widget is built, and argv must stay valid while it
    // lives.
    QApplication app(argc, argv);

    TfMemoDetail memo;
    memo.Text = "첫 줄\n둘째 줄";
    memo.show();
    EXPECT_EQ(memo.labCaption->text().toStdString(), "메모내용");
    EXPECT_EQ(memo.memMemo->toPlainText().toStdString(), "첫 줄\n둘째 줄");
    EXPECT_TRUE(memo.memMemo->isReadOnly());
    EXPECT_EQ(memo.memMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    TfMemoDetail weather;
    weather.Text = "오늘은 맑겠습니다.";
    weather.Mode = "1";
    weather.show();
    EXPECT_EQ(weather.labCaption->text().toStdString(), "오늘의 날씨");
    EXPECT_EQ(weather.memMemo->font().pointSize(), 15);
    EXPECT_EQ(weather.memMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A screenshot is saved only when KWO_SHOT_DIR is set, so ordinary runs write no file.
    if (const char* out = std::getenv("KWO_SHOT_DIR"))
        weather.grab().save(QString(out) + "/memo_detail_weather.png");
}
