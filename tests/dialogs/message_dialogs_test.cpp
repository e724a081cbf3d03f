// The skinned message box and the certification dialog: button flags and modal results, the
// countdown, and the code check against a real HTTP server on loopback.
#include "tests/support/FakeService.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScriptedDialogs.h"

#include "controls/ResourceLib.h"
#include "dialogs/uLMSMessage.h"
#include "dialogs/uMessage.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace kwo;
using namespace kwo::test;

namespace {
FakeService::Response Resp(std::string body) {
    FakeService::Response r;
    r.body = std::move(body);
    return r;
}
std::string Cap(TvkImgButton* b) {
    return b->Captions()->GetCaption();
}

// Shows `form` modally and clicks `button` once the loop runs.
int ClickModal(TvkForm& form, TvkImgButton* button) {
    QTimer::singleShot(0, &form, [button] { ClickOn(button); });
    return form.ShowModal();
}
} // namespace

TEST(MessageBox, FlagCombinations) {
    FormApp();
    struct Case {
        int flags;
        const char* left;
        int leftResult;
        const char* right;
        int rightResult;
        int closeResult;
    } cases[] = {
        {mbYes | mbNo, "예", mrYes, "아니요", mrNo, mrNo},
        {mbOk | mbCancel, "확인", mrOk, "취소", mrCancel, mrCancel},
        {mbOk, "확인", mrOk, "취소", mrCancel, mrNone},
        {mbYes | mbOk | mbCancel | mbNo, "확인", mrOk, "아니요", mrNo, mrNo},
        {mbYes | mbCancel, "예", mrYes, "취소", mrCancel, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TfMessage form;
        form.Prepare("제목", "질문", c.flags);
        EXPECT_TRUE(form.btnShow1->isHidden());
        EXPECT_FALSE(form.btnconfirm1->isHidden());
        EXPECT_EQ(Cap(form.btnconfirm1), c.left);
        EXPECT_EQ(form.btnconfirm1->ModalResult(), c.leftResult);
        EXPECT_EQ(Cap(form.btnconfirm2), c.right);
        EXPECT_EQ(form.btnconfirm2->ModalResult(), c.rightResult);
        EXPECT_EQ(form.btnClose->ModalResult(), c.closeResult);
        EXPECT_EQ(form.labCaption->text().toStdString(), "제목");
    }
}

TEST(MessageBox, AnswersByClick) {
    FormApp();
    {
        TfMessage form;
        form.Prepare("TULK", "종료 하시겠습니까?", mbYes | mbNo);
        EXPECT_EQ(ClickModal(form, form.btnconfirm1), mrYes);
    }
    {
        TfMessage form;
        form.Prepare("TULK", "종료 하시겠습니까?", mbYes | mbNo);
        EXPECT_EQ(ClickModal(form, form.btnClose), mrNo);
    }
    {
        // With ok alone the close button answers nothing and the dialog stays.
        TfMessage form;
        form.Prepare("TULK", "확인", mbOk);
        QTimer::singleShot(0, &form, [&] {
            ClickOn(form.btnClose);
            QTimer::singleShot(20, &form, [&] {
                EXPECT_TRUE(form.isVisible());
                ClickOn(form.btnconfirm2);
            });
        });
        EXPECT_EQ(form.ShowModal(), mrCancel);
    }
    {
        QApplication::setApplicationDisplayName("TULK");
        TfMessage form;
        form.PrepareText("저장되었습니다.");
        EXPECT_EQ(form.labCaption->text(), "TULK");
        EXPECT_FALSE(form.btnShow1->isHidden());
        EXPECT_EQ(ClickModal(form, form.btnClose), mrOk);
    }
}

TEST(MessageBox, TakesItsPicturesFromTheSkinWhenShown) {
    FormApp();
    gSession.SkinModule = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(gSession.SkinModule);
    TfMessage form;
    form.Prepare("TULK", "TULK를 종료 하시겠습니까?", mbYes | mbNo);
    form.show();
    EXPECT_FALSE(form.Image2->Picture()->GetImage()->Empty());
    EXPECT_EQ(form.btnconfirm1->size(), QSize(180, 50));
    EXPECT_NE(form.btnconfirm1->StatePicture(), nullptr);
    EXPECT_NE(form.btnconfirm2->StatePicture(), nullptr);
    if (const char* dir = std::getenv("KWO_SCREENSHOT_DIR"))
        form.grab().save(QDir(dir).filePath("message_box.png"));
    form.hide();
    gSession.SkinModule.reset();
}

TEST(MessageBox, IsReadableBeforeTheWindowOpenedTheSkinAndOpensItItself) {
    FormApp();
    gSession.SkinModule.reset();
    const std::string savedDir = gSession.SkinsDir;
    // No skin to be had: a plain face, every word dark on a light ground.
    gSession.SkinsDir = "/nonexistent/SKINS/";
    {
        TfMessage form;
        form.PrepareText("설정 파일을 읽을 수 없습니다. 기본 설정으로 실행합니다.");
        form.show();
        EXPECT_FALSE(gSession.SkinModule);
        EXPECT_EQ(form.labCaption->palette().color(QPalette::WindowText), QColor(0x33, 0x33, 0x33));
        EXPECT_EQ(form.btnShow1->Captions()->GetEnableFont()->Color(), TColor(0x333333));
        if (const char* dir = std::getenv("KWO_SCREENSHOT_DIR"))
            form.grab().save(QDir(dir).filePath("message_box_plain.png"));
        form.hide();
    }
    // The skin file is there but nothing opened it yet (the main window does not exist): the box
    // opens it and shows its pictures with the white words on them.
    gSession.SkinsDir = KWO_BINARY_DIR "/stage/KWO/SKINS/";
    {
        TfMessage form;
        form.PrepareText("메뉴 파일을 읽을 수 없습니다.");
        form.show();
        EXPECT_TRUE(gSession.SkinModule);
        EXPECT_FALSE(form.Image2->Picture()->GetImage()->Empty());
        EXPECT_NE(form.btnShow1->StatePicture(), nullptr);
        EXPECT_EQ(form.labCaption->palette().color(QPalette::WindowText), QColor(Qt::white));
        form.hide();
    }
    gSession.SkinModule.reset();
    gSession.SkinsDir = savedDir;
}

namespace {
// Sends a key as the keyboard does: to the widget with the focus, from where an unused key goes to
// the form.
void PressKey(TvkForm& form, Qt::Key key) {
    QWidget* target = form.focusWidget() ? form.focusWidget() : &form;
    QTest::keyClick(target, key);
}

// A window as the program's main window or a screen is, at a given place.
std::unique_ptr<QWidget> OwnerAt(QRect geometry) {
    auto owner = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    owner->setFixedSize(geometry.size());
    owner->move(geometry.topLeft());
    owner->show();
    owner->activateWindow();
    return owner;
}
} // namespace

TEST(MessageBox, AnswersEnterWithItsDefaultButtonAndEscapeAsItsCloseButton) {
    FormApp();
    struct Case {
        const char* name;
        int flags; // 0: a text with one button
        Qt::Key key;
        bool focusRight; // the right button has the focus
        int result;
    } cases[] = {
        {"text, Enter", 0, Qt::Key_Return, false, mrOk},
        {"text, keypad Enter", 0, Qt::Key_Enter, false, mrOk},
        {"text, Escape", 0, Qt::Key_Escape, false, mrOk},
        {"question, Enter", mbYes | mbNo, Qt::Key_Return, false, mrYes},
        {"question, Enter on the focused no", mbYes | mbNo, Qt::Key_Return, true, mrNo},
        {"question, Escape", mbYes | mbNo, Qt::Key_Escape, false, mrNo},
        {"ok and cancel, Escape", mbOk | mbCancel, Qt::Key_Escape, false, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfMessage form;
        if (c.flags == 0)
            form.PrepareText("저장되었습니다.");
        else
            form.Prepare("TULK", "종료 하시겠습니까?", c.flags);
        QTimer::singleShot(0, &form, [&] {
            if (c.focusRight)
                form.btnconfirm2->setFocus();
            PressKey(form, c.key);
            if (form.ModalResult() == mrNone)
                form.SetModalResult(99); // the key did nothing: end the wait
        });
        EXPECT_EQ(form.ShowModal(), c.result);
    }
}

TEST(MessageBox, OpensCentredOnTheWindowItIsShownOver) {
    FormApp();
    // Each leaves the box room above the bottom of the test's screen, which is smaller than the main
    // window: a box that would reach past it is kept on the screen instead.
    for (const QRect owned : {QRect(0, 0, 1024, 768), QRect(150, 20, 1024, 768), QRect(300, 40, 976, 708)}) {
        SCOPED_TRACE(owned.x());
        auto owner = OwnerAt(owned);
        TfMessage form;
        form.PrepareText("쿠폰 결제가 완료되었습니다.");
        QRect box;
        QTimer::singleShot(0, &form, [&] {
            box = form.frameGeometry();
            form.SetModalResult(mrOk);
        });
        form.ShowModal();
        EXPECT_LE(std::abs(box.center().x() - owned.center().x()), 1) << box.x();
        EXPECT_LE(std::abs(box.center().y() - owned.center().y()), 1) << box.y();
        EXPECT_TRUE(owned.contains(box)) << box.x() << "," << box.y();
    }
}

// Over a screen narrower than the box, or one that shows only part of its window (the password
// change's picture), the box centres on the window that screen stands on: it stays inside the
// main window instead of sticking out past its edge.
TEST(MessageBox, OverANarrowOrShapedScreenStaysInsideTheMainWindow) {
    FormApp();
    const QRect main(0, 0, 1024, 768);
    const struct {
        const char* name;
        QRect screen; // in the main window
        bool shaped;  // only its left part is shown
    } cases[] = {
        {"shaped, near the right edge", {376, 277, 649, 277}, true},
        {"narrow", {600, 100, 400, 300}, false},
        {"shaped but as wide as the box", {20, 30, 1000, 700}, true},
        {"as large as the box", {24, 30, 976, 708}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = OwnerAt(main);
        TvkForm screen(nullptr, owner.get());
        screen.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        screen.setGeometry(c.screen);
        if (c.shaped)
            screen.setMask(QRegion(0, 0, 321, c.screen.height()));
        QRect box;
        QTimer::singleShot(0, &screen, [&] {
            TfMessage form;
            form.PrepareText("현재 비밀번호가 일치하지 않습니다.");
            QTimer::singleShot(0, &form, [&] {
                box = form.frameGeometry();
                form.SetModalResult(mrOk);
            });
            form.ShowModal();
            screen.SetModalResult(mrOk);
        });
        screen.ShowModal();
        EXPECT_TRUE(main.contains(box)) << box.x() << "," << box.y() << " " << box.width();
        // A shaped screen wide enough for the box is still not what the box stands on.
        const QRect under = c.shaped || c.screen.width() < box.width() ? main : c.screen;
        EXPECT_LE(std::abs(box.center().x() - under.center().x()), 1) << box.x();
        EXPECT_LE(std::abs(box.center().y() - under.center().y()), 1) << box.y();
    }
}

// Both message forms draw their frame on all four sides, also when a long text makes them taller.
TEST(MessageBox, DrawsItsWholeFrame) {
    FormApp();
    TWebProtocol web;
    TfMessage shortBox;
    shortBox.PrepareText("저장되었습니다.");
    TfMessage tallBox;
    tallBox.PrepareText(QStringLiteral("서비스 이용 중 오류가 발생하였습니다. ").repeated(30).toStdString());
    TfLMSMessage certification(&web, "http://127.0.0.1:9/");
    certification.Prepare("인증", "인증번호를 입력하세요", "1", "0212345678", "R1", 180);
    const struct {
        const char* name;
        QWidget* form;
    } cases[] = {{"text", &shortBox}, {"long text", &tallBox}, {"certification", &certification}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shot = c.form->grab().toImage();
        const int right = shot.width() - 2, bottom = shot.height() - 2;
        ASSERT_GE(bottom, 260);
        const struct {
            const char* side;
            QPoint at;
        } sides[] = {
            {"left", {0, 120}}, {"top", {500, 0}}, {"right", {right, 120}}, {"bottom", {500, bottom}}};
        for (const auto& side : sides)
            EXPECT_LT(qGray(shot.pixel(side.at)), 230) << side.side << " line missing";
        // Inside the line the box is white.
        EXPECT_EQ(QColor(shot.pixel(right - 2, 120)), QColor(Qt::white));
    }
}

TEST(MessageBox, ALongServerTextWrapsInsideTheBoxAndPushesTheButtonsDown) {
    FormApp();
    auto owner = OwnerAt({0, 0, 1024, 768});
    const QString address = QStringLiteral("https://example.com/") + QString(160, QLatin1Char('a'));
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"many words", QStringLiteral("서비스 이용 중 오류가 발생하였습니다. ").repeated(20)},
        {"one run without a blank", address},
        {"lines and a run", QStringLiteral("결제를 확인할 수 없습니다.\r\n") + address +
                                QStringLiteral("\r\n다시 시도하여 주십시오.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TfMessage form;
        form.PrepareText(c.text.toStdString());
        QLabel* content = form.labContent;
        const QRect need = QFontMetrics(content->font())
                               .boundingRect(QRect(0, 0, content->width(), 100000),
                                             Qt::TextWordWrap | Qt::AlignHCenter, content->text());
        EXPECT_EQ(form.width(), 976);
        EXPECT_LE(need.width(), content->width()) << "the text runs past the box";
        EXPECT_LE(need.height(), content->height()) << "the text is cut";
        EXPECT_GE(form.btnShow1->y(), content->geometry().bottom()) << "the button covers the text";
        EXPECT_LE(form.btnShow1->geometry().bottom(), form.Panel1->height());
        EXPECT_LE(form.height(), owner->height());
        // What the merchant reads is the text itself.
        EXPECT_EQ(content->text().remove(QChar(0x200B)), c.text);
    }
}

namespace {
struct Certification : WithFormApp, ::testing::Test {
    FakeService fake;
    TWebProtocol web;
    ScriptedDialogs dialogs;
    TfLMSMessage form{&web, fake.BaseUrl()};
    void Prepare(int seconds = 180) {
        form.Prepare("인증", "인증번호를 입력하세요", "1234567890", "0212345678", "R1", seconds);
    }
};
} // namespace

TEST_F(Certification, CountsDownAndClosesOneTickAfterZero) {
    Prepare(60);
    EXPECT_TRUE(form.Timer1->isActive());
    form.Timer1Timer();
    EXPECT_EQ(form.lblConfmChkTm->text(), "01:00");
    form.Timer1Timer();
    EXPECT_EQ(form.lblConfmChkTm->text(), "00:59");
    for (int i = 0; i < 59; ++i)
        form.Timer1Timer();
    EXPECT_EQ(form.lblConfmChkTm->text(), "00:00");
    // Run for real on a fast timer: two seconds shown, then the dialog closes with 0.
    form.Timer1->setInterval(1);
    EXPECT_EQ(form.Execute("인증", "t", "1", "2", "3", 2), 0);
    EXPECT_FALSE(form.Timer1->isActive());
    EXPECT_EQ(fake.Count(), 0u);
}

TEST_F(Certification, AcceptedRefusedAndFailedChecks) {
    Prepare();
    // Too short: refused here, nothing sent.
    dialogs.ExpectMessage("인증번호 4자리를 입력하십시오.!.");
    form.edtAgree->setText("123");
    form.btnconfirmClick();
    EXPECT_EQ(fake.Count(), 0u);

    // The server is down: told, the dialog stays.
    {
        TfLMSMessage dead(&web, FakeService::DeadUrl());
        dead.Prepare("인증", "t", "1", "2", "3", 180);
        dead.edtAgree->setText("1234");
        dialogs.ExpectMessage("통신에 실패하였습니다.");
        dead.btnconfirmClick();
        EXPECT_EQ(dead.ModalResult(), 0);
    }

    // An error message from the server, a reply without its keys: shown, the dialog stays.
    fake.ReplyOnce("TULK_COMM_033.jt",
                   Resp(R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"만료된 요청입니다."})"));
    fake.ReplyOnce("TULK_COMM_033.jt", Resp(R"({"RESULT":"SUCCESS","OBJ":{"RESULT_FLAG":"true"}})"));
    dialogs.ExpectMessage("만료된 요청입니다.").ExpectMessage("TJSONObject[RESULT_MSG] not found.");
    form.edtAgree->setText("1234");
    form.btnconfirmClick();
    form.btnconfirmClick();
    EXPECT_EQ(form.ModalResult(), 0);
    EXPECT_EQ(form.Result(), 0);

    const auto body = fake.Requests("TULK_COMM_033.jt").front().Json();
    EXPECT_EQ(body["COMPNO"], "1234567890");
    EXPECT_EQ(body["SEND_PHONENO"], "0212345678");
    EXPECT_EQ(body["REQ_ID"], "R1");
    EXPECT_EQ(body["CERTI_CODE"], "1234");

    // Refused by the server: its text is shown and the dialog closes with 0.
    fake.ReplyOnce(
        "TULK_COMM_033.jt",
        Resp(R"({"RESULT":"SUCCESS","OBJ":{"RESULT_FLAG":"false","RESULT_MSG":"인증번호가 다릅니다."}})"));
    dialogs.ExpectMessage("인증번호가 다릅니다.");
    form.btnconfirmClick();
    EXPECT_EQ(form.Result(), 0);
    EXPECT_NE(form.ModalResult(), 0);
}

TEST_F(Certification, AcceptedCodeReturnsOne) {
    fake.Reply("TULK_COMM_033.jt",
               R"({"RESULT":"SUCCESS","OBJ":{"RESULT_FLAG":"true","RESULT_MSG":"인증되었습니다."}})");
    dialogs.ExpectMessage("인증되었습니다.");
    QTimer::singleShot(0, &form, [&] {
        form.edtAgree->setText("4321");
        ClickOn(form.btnconfirm);
    });
    EXPECT_EQ(form.Execute("인증", "인증번호를 입력하세요", "1", "2", "3", 180), 1);
    // The close button answers 0.
    QTimer::singleShot(0, &form, [&] { ClickOn(form.btnClose); });
    EXPECT_EQ(form.Execute("인증", "t", "1", "2", "3", 180), 0);
}
