// The compose tab of the messaging screen on the offscreen platform against a real HTTP server:
// the balance and sender check on showing, the sender verification through the real certification
// dialog (a wrong code, a time-out, an accepted code), recipients and message through the real
// picker and editor, immediate, reserved and MMS sends byte for byte, the picture checks, and the
// preview.
#include "messaging/lms/ULMSConfirm.h"
#include "messaging/lms/uLMSContentMake.h"
#include "messaging/lms/uLMSOneSend.h"
#include "messaging/lms/uLMSPreview.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "messaging/lms/uLMSService.h"
#include "tests/messaging/lms/LmsScreenTest.h"

#include "controls/vkTabs.PageControl.h"
#include "dialogs/uLMSMessage.h"
#include "library/Lib.CP949.h"
#include "library/Lib.Debug.h"
#include "library/Session.Service.h"
#include "library/crypto/Lib.Crypt.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestClock.h"
#include "tests/support/TestPictures.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <fstream>
#include <sstream>

namespace kwo {
namespace {

using namespace test;
using Texts = std::vector<std::string>;

// Prompts go to the script; the certification is the real dialog, driven by the test.
class RealCertification final : public IMessageDialogs {
public:
    explicit RealCertification(ScriptedDialogs& script) : FScript(script) { SetMessageDialogs(this); }
    ~RealCertification() override { SetMessageDialogs(&FScript); }
    void ShowMessageBox(const std::string& text) override { FScript.ShowMessageBox(text); }
    int AskMessageBox(const std::string& caption, const std::string& text, int buttons) override {
        return FScript.AskMessageBox(caption, text, buttons);
    }
    int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                const std::string& companyNo, const std::string& senderPhone,
                                const std::string& requestId, int seconds) override {
        TfLMSMessage form(gSession.WebProtocol.get(), ServiceBaseUrl());
        return form.Execute(caption, text, companyNo, senderPhone, requestId, seconds);
    }

private:
    ScriptedDialogs& FScript;
};

class ComposeTest : public LmsScreenTest {
protected:
    void SetUp() override {
        LmsScreenTest::SetUp();
        ShowComposeTab(form);
    }

    // Typed recipients through the real picker.
    void ChooseTyped(TfLMSService& screen, const Texts& numbers) {
        auto watcher = WhenShown<TfLMSOneSend>([numbers](TfLMSOneSend& picker) {
            for (const std::string& n : numbers) {
                QTest::keyClicks(picker.edtPhoneNum, QString::fromStdString(n));
                ClickOn(picker.btnAdd);
            }
            ClickOn(picker.btnConfirm);
        });
        ClickOn(screen.btnOneList);
    }

    // The body written in the real editor, after its notice.
    void Write(TfLMSService& screen, const QString& body) {
        auto notice = WhenShown<TfLMSConfirm>([](TfLMSConfirm& confirm) { ClickOn(confirm.btnPastList); });
        auto editor = WhenShown<TfLMSContentMake>([body](TfLMSContentMake& make) {
            make.memDetail->setPlainText(body);
            ClickOn(make.btnConfirm);
        });
        ClickOn(screen.btnSmsMake);
    }

    std::string JpegFile(const std::string& name) {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(QColor(0x33, 0x99, 0xcc));
        const std::string path = folder.File(name);
        image.save(QString::fromStdString(path), "JPG");
        return path;
    }

    TTestClock clock{{2026, 12, 14, 9, 5, 7}};
    TempFolder folder;
    TfLMSService form{nullptr, nullptr};
};

TEST_F(ComposeTest, ShowingLoadsTheBalanceCostsSenderAndReservationStart) {
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(form.lblDescNm->text(), QStringLiteral("행복마트"));
    EXPECT_EQ(form.lblCurAmt->text(), QStringLiteral("12,000"));
    EXPECT_EQ(form.lblDesc->text(),
              QStringLiteral(
                  "* SMS : 20원, LMS : 50원, MMS : 200원(건당 요금, 가맹점별 금액이 상이할 수 있습니다.)"));
    EXPECT_FALSE(form.lblDesc->isVisible());
    EXPECT_EQ(form.edtSenderPhone->text(), QStringLiteral("0212345678"));
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("인증"));
    EXPECT_TRUE(form.SenderVerified);
    EXPECT_EQ(Bodies(fake, "TULK_COMM_031.jt"),
              Texts{R"({"COMPNO":"1234567890","SEND_PHONENO":"0212345678"})"});
    // Once on showing, once entering the tab.
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_009.jt"),
              (Texts{R"({"USER_ID":"shop01"})", R"({"USER_ID":"shop01"})"}));
    EXPECT_EQ(gSession.TrCode, "31410");
    EXPECT_EQ(form.btnResYear->Captions()->GetCaption(), "2026");
    EXPECT_EQ(form.btnResMonth->Captions()->GetCaption(), "12");
    EXPECT_EQ(form.btnResDay->Captions()->GetCaption(), "14");
    EXPECT_EQ(form.btnResHour->Captions()->GetCaption(), "10시");
    EXPECT_EQ(form.btnResTime->Captions()->GetCaption(), "00분");
    EXPECT_FALSE(form.palResSetting->isVisible());

    // A merchant who may not charge has no charge button; a failed balance keeps what was shown.
    fake.Reply("TULK_LMSS_009.jt", BalanceReply("500", "2"));
    form.LoadBalance();
    EXPECT_EQ(form.lblCurAmt->text(), QStringLiteral("500"));
    EXPECT_FALSE(form.btnAmtPayment->isVisible());
    fake.Reply("TULK_LMSS_009.jt", FailureReply("E99", "잠시 후 다시 시도해 주십시오."));
    dialogs.ExpectMessage("잠시 후 다시 시도해 주십시오.");
    form.LoadBalance();
    EXPECT_EQ(form.lblCurAmt->text(), QStringLiteral("500"));
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, TheGuidesServiceButtonOpensTheComposeTab) {
    form.btnMenu1->SetDowned(true);
    form.btnMenu1Click(form.btnMenu1);
    ASSERT_EQ(form.pgcMain->ActivePageIndex(), 0);
    ASSERT_TRUE(form.btnServiceApply->isVisible());
    EXPECT_EQ(form.btnServiceApply->Captions()->GetCaption(), "서비스 신청");
    Grab(form, "lms_guide");
    fake.ClearRequests();
    ClickOn(form.btnServiceApply);
    EXPECT_EQ(form.pgcMain->ActivePageIndex(), 1);
    EXPECT_TRUE(form.btnMenu2->Downed());
    EXPECT_EQ(fake.Count("TULK_LMSS_009.jt"), 1u);
    EXPECT_EQ(UsageCodes(fake), Texts{"31436"});
}

TEST_F(ComposeTest, NoRequestOfTheTabShowsTheServersNothingRegisteredText) {
    // Balance, sender check, code request and send, each answered "E000" with a text: entering
    // the tab, verifying and sending show none of them, and the send still stores its code.
    const std::string empty = FailureReply("E000", "등록된 내역이 없습니다.");
    for (const char* service :
         {"TULK_LMSS_009.jt", "TULK_COMM_031.jt", "TULK_COMM_032.jt", "TULK_LMSS_010.jt"})
        fake.Reply(service, empty);
    form.btnMenu1Click(form.btnMenu2);
    EXPECT_EQ(form.lblCurAmt->text(), QStringLiteral("12,000"));
    form.SenderVerified = false;
    dialogs.ExpectAsk(
        "메시지 발송 전 발신번호에 대해서 사전 인증이 필요합니다.\r\n인증번호를 발송하시겠습니까.?", mrYes);
    ClickOn(form.btnAgree);
    EXPECT_EQ(fake.Count("TULK_COMM_032.jt"), 1u);
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("미인증"));
    form.SenderVerified = true;
    ChooseTyped(form, {"01012345678"});
    Write(form, QStringLiteral("주말 할인"));
    ClickOn(form.btnSmsSend);
    EXPECT_EQ(fake.Count("TULK_LMSS_010.jt"), 1u);
    EXPECT_EQ(UsageCodes(fake).back(), "31416");
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, SenderVerificationWithAWrongCodeATimeOutAndAnAcceptedCode) {
    RealCertification certification(dialogs);
    // Typing makes the number unchecked; the label keeps its text, the send stops at check 1.
    QTest::keyClicks(form.edtSenderPhone, QStringLiteral("9"));
    EXPECT_FALSE(form.SenderVerified);
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("인증"));
    dialogs.ExpectMessage("발신자번호 인증여부를 확인 하십시오.! ");
    ClickOn(form.btnSmsSend);

    const std::string ask =
        "메시지 발송 전 발신번호에 대해서 사전 인증이 필요합니다.\r\n인증번호를 발송하시겠습니까.?";
    fake.Reply("TULK_COMM_031.jt", SenderCheckReply(false));
    fake.Reply("TULK_COMM_032.jt",
               SuccessReply(Json{
                   {"RESULT_MSG", "발송"}, {"REQ_ID", "R1"}, {"RESULT_FLAG", "Y"}, {"CHECK_MINUTE", "3"}}));
    fake.Reply("TULK_COMM_033.jt",
               SuccessReply(Json{{"RESULT_MSG", "인증번호가 일치하지 않습니다."}, {"RESULT_FLAG", "false"}}));
    fake.ClearRequests();

    // A wrong code: the server refuses it and says why.
    dialogs.ExpectAsk(ask, mrYes).ExpectMessage("인증번호가 일치하지 않습니다.");
    int secondsShown = -1;
    auto wrong = WhenShown<TfLMSMessage>([&](TfLMSMessage& dialog) {
        secondsShown = dialog.SecondsLeft();
        dialog.edtAgree->setText(QStringLiteral("9999"));
        ClickOn(dialog.btnconfirm);
    });
    ClickOn(form.btnAgree);
    EXPECT_EQ(secondsShown, 180);
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("미인증"));
    EXPECT_FALSE(form.SenderVerified);
    EXPECT_EQ(Bodies(fake, "TULK_COMM_032.jt"),
              Texts{R"({"COMPNO":"1234567890","SEND_PHONENO":"02123456789"})"});
    const auto check = fake.Requests("TULK_COMM_033.jt").at(0).Json();
    EXPECT_EQ(check["REQ_ID"], "R1");

    // Time runs out (a fast timer stands in for the seconds).
    fake.Reply("TULK_COMM_032.jt",
               SuccessReply(
                   Json{{"RESULT_MSG", ""}, {"REQ_ID", "R2"}, {"RESULT_FLAG", "Y"}, {"CHECK_MINUTE", "0"}}));
    dialogs.ExpectAsk(ask, mrYes);
    auto late = WhenShown<TfLMSMessage>([](TfLMSMessage& dialog) { dialog.Timer1->setInterval(1); });
    ClickOn(form.btnAgree);
    EXPECT_FALSE(form.SenderVerified);
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("미인증"));

    // "No" sends no code.
    fake.ClearRequests();
    dialogs.ExpectAsk(ask, mrNo);
    ClickOn(form.btnAgree);
    EXPECT_EQ(fake.Requests("TULK_COMM_032.jt").size(), 0u);

    // The right code.
    fake.Reply("TULK_COMM_032.jt",
               SuccessReply(
                   Json{{"RESULT_MSG", ""}, {"REQ_ID", "R3"}, {"RESULT_FLAG", "Y"}, {"CHECK_MINUTE", "3"}}));
    fake.Reply("TULK_COMM_033.jt",
               SuccessReply(Json{{"RESULT_MSG", "인증되었습니다."}, {"RESULT_FLAG", "true"}}));
    dialogs.ExpectAsk(ask, mrYes).ExpectMessage("인증되었습니다.");
    auto right = WhenShown<TfLMSMessage>([](TfLMSMessage& dialog) {
        dialog.edtAgree->setText(QStringLiteral("1234"));
        ClickOn(dialog.btnconfirm);
    });
    ClickOn(form.btnAgree);
    EXPECT_TRUE(form.SenderVerified);
    EXPECT_EQ(form.lblSendNumRegYn->text(), QStringLiteral("인증"));

    // Verified on the server after typing: no code is sent.
    QTest::keyClicks(form.edtSenderPhone, QStringLiteral("1"));
    fake.Reply("TULK_COMM_031.jt", SenderCheckReply(true));
    fake.ClearRequests();
    ClickOn(form.btnAgree);
    EXPECT_TRUE(form.SenderVerified);
    EXPECT_EQ(fake.Requests("TULK_COMM_032.jt").size(), 0u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, AnImmediateSendGoesByteExactAndNoNumberReachesTheLog) {
    gSession.LogFile = folder.File("KWO_Client.log");
    ChooseTyped(form, {"01012345678", "01098765432"});
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("2"));
    Write(form, QStringLiteral("주말 할인\n\"전 품목\" 10%"));
    EXPECT_EQ(form.Body, "주말 할인\r\n\"전 품목\" 10%");
    EXPECT_EQ(form.Subject, "(광고)행복마트 ");
    EXPECT_EQ(form.Tail, " 무료수신거부 080-000-0000");
    EXPECT_EQ(form.memDetail->toPlainText(),
              QStringLiteral("(광고)행복마트 \n주말 할인\n\"전 품목\" 10%\n 무료수신거부 080-000-0000"));
    // Title 15, body 9 + 2 for the line break + 13, footer 26 bytes.
    EXPECT_EQ(form.lblByte->text(), QStringLiteral("65"));
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("SMS"));
    EXPECT_EQ(form.lblTransAmt->text(), QStringLiteral("40"));
    Grab(form, "lms_compose");

    fake.ClearRequests();
    dialogs.ExpectMessage("전송하였습니다.");
    ClickOn(form.btnSmsSend);
    EXPECT_EQ(
        Bodies(fake, "TULK_LMSS_010.jt"),
        Texts{R"({"USER_ID":"shop01","TYPE":"SMS","SUBJECT":"(광고)행복마트 ",)"
              R"("SND_MSG":"(광고)행복마트 주말 할인\n\"전 품목\" 10% 무료수신거부 080-000-0000",)"
              R"("IMG_FILE":"","IMG_FILE_NAME":"","IMG_FILE_EXT":"","TXT_FILE":"","TXT_FILE_NAME":"",)"
              R"("TXT_FILE_EXT":"","COUNT":"2","SEND_PHONE":"0212345678","SEND_DATE":"20261214",)"
              R"("SEND_TIME":"090507","MANNUM":"M7","COMPNO":"1234567890","COMPIDX":"11","SMS_USE_TYPE":"1",)"
              R"("USER_LIST":[{"PHONE_NO":"01012345678"},{"PHONE_NO":"01098765432"}]})"});
    EXPECT_EQ(fake.Requests("TULK_LMSS_009.jt").size(), 1u); // the balance again
    const Texts codes = UsageCodes(fake);
    EXPECT_EQ(codes.back(), "31416");
    // The message and recipients stay.
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("2"));
    EXPECT_FALSE(form.memDetail->toPlainText().isEmpty());

    // A refused send still stores and sends its usage code; no success text.
    fake.Reply("TULK_LMSS_010.jt", FailureReply("E10", "잔액이 부족합니다."));
    dialogs.ExpectMessage("잔액이 부족합니다.");
    ClickOn(form.btnSmsSend);
    EXPECT_EQ(UsageCodes(fake).back(), "31416");
    EXPECT_TRUE(dialogs.Done());

    std::ifstream log(gSession.LogFile);
    std::stringstream logged;
    logged << log.rdbuf();
    EXPECT_EQ(logged.str().find("01012345678"), std::string::npos);
    EXPECT_EQ(logged.str().find("01098765432"), std::string::npos);
}

TEST_F(ComposeTest, AReservationAt2340StartsAtMidnightOfTheNextDay) {
    clock.Set({2026, 12, 31, 23, 40, 0});
    TfLMSService late(nullptr, nullptr);
    late.MerchantData = TJSONObject(kShopMerchantData);
    late.show();
    late.btnMenu2->SetDowned(true);
    late.btnMenu1Click(late.btnMenu2);
    ClickOn(late.btnItem2);
    EXPECT_TRUE(late.palResSetting->isVisible());
    EXPECT_EQ(late.btnResYear->Captions()->GetCaption(), "2027");
    EXPECT_EQ(late.btnResMonth->Captions()->GetCaption(), "01");
    EXPECT_EQ(late.btnResDay->Captions()->GetCaption(), "01");
    EXPECT_EQ(late.btnResHour->Captions()->GetCaption(), "00시");
    EXPECT_EQ(late.btnResHour->Items().Count(), 24);
    ChooseTyped(late, {"01011112222"});
    Write(late, QString(41, QChar(u'가'))); // 15 + 82 + 26 bytes: LMS
    EXPECT_EQ(late.lblMsgType->text(), QStringLiteral("LMS"));
    EXPECT_EQ(late.lblTransAmt->text(), QStringLiteral("50"));

    fake.ClearRequests();
    dialogs.ExpectMessage("전송하였습니다.").ExpectMessage("전송하였습니다.");
    ClickOn(late.btnSmsSend);
    PickRow(late.btnResTime, 30);
    EXPECT_EQ(late.btnResTime->Captions()->GetCaption(), "30분");
    ClickOn(late.btnSmsSend);
    const auto sends = fake.Requests("TULK_LMSS_010.jt");
    ASSERT_EQ(sends.size(), 2u);
    for (const auto& [send, time] :
         {std::pair{sends[0].Json(), "000000"}, std::pair{sends[1].Json(), "003000"}}) {
        EXPECT_EQ(send["TYPE"], "LMS");
        EXPECT_EQ(send["SEND_DATE"], "20270101");
        EXPECT_EQ(send["SEND_TIME"], time);
    }
    // Back to an immediate send: the panel goes.
    ClickOn(late.btnItem1);
    EXPECT_FALSE(late.palResSetting->isVisible());
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, APictureMakesAnMmsAndIsCheckedBeforeItIsTaken) {
    ChooseTyped(form, {"01012345678"});
    Write(form, QString(40, QLatin1Char('a'))); // 15 + 40 + 26 = 81 bytes
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("LMS"));

    const std::string picture = JpegFile("사진.jpg");
    files.ExpectOpen(picture);
    ClickOn(form.btnFileAdd);
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("MMS"));
    EXPECT_EQ(form.lblTransAmt->text(), QStringLiteral("200"));
    EXPECT_TRUE(form.imgAttach->isVisible());
    EXPECT_TRUE(form.btnImgDelete->isVisible());
    EXPECT_EQ(form.memDetail->geometry(), QRect(500, 174, 436, 102));

    // A larger file and a file that is no picture are refused; the first picture stays.
    std::string big("\xFF\xD8\xFF\xE0", 4);
    big.resize(512001, 'x');
    std::ofstream(folder.File("big.jpg"), std::ios::binary) << big;
    std::ofstream(folder.File("note.png"), std::ios::binary) << "not a picture";
    // Cut to a third: it would go half grey to every recipient.
    const std::string whole = test::JpegBytes();
    std::ofstream(folder.File("cut.jpg"), std::ios::binary) << whole.substr(0, whole.size() / 3);
    files.ExpectOpen(folder.File("big.jpg"))
        .ExpectOpen(folder.File("note.png"))
        .ExpectOpen(folder.File("cut.jpg"));
    dialogs.ExpectMessage("첨부파일은 500KB 이하만 가능합니다.")
        .ExpectMessage("JPG 또는 PNG 형식의 이미지 파일만 첨부할 수 있습니다.\n(note.png)")
        .ExpectMessage("사진 파일이 손상되어 첨부할 수 없습니다.\n(cut.jpg)");
    for (int refused = 0; refused < 3; ++refused)
        ClickOn(form.btnFileAdd);
    EXPECT_EQ(form.AttachPath, picture);

    fake.ClearRequests();
    dialogs.ExpectMessage("전송하였습니다.");
    ClickOn(form.btnSmsSend);
    // The picture's name goes in the ANSI code page.
    const std::string send = fake.Requests("TULK_LMSS_010.jt").at(0).ReqData();
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(send.find(R"("TYPE":"MMS")"), std::string::npos);
    EXPECT_NE(send.find(R"("IMG_FILE":")" + Base64Encode(bytes) + R"(","IMG_FILE_NAME":")" +
                        Utf8ToCp949("사진") + R"(","IMG_FILE_EXT":"jpg")"),
              std::string::npos);

    // Without the picture the 81 bytes are an LMS again.
    ClickOn(form.btnImgDelete);
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("LMS"));
    EXPECT_FALSE(form.imgAttach->isVisible());
    EXPECT_EQ(form.memDetail->geometry(), QRect(500, 130, 436, 152));
    // Clearing the input keeps the recipients.
    ClickOn(form.btnInitializ);
    EXPECT_EQ(form.lblMsgType->text(), QStringLiteral("SMS"));
    EXPECT_EQ(form.lblByte->text(), QStringLiteral("0"));
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("1"));
    dialogs.ExpectMessage("전송할 메세지를 입력해 주십시오.");
    ClickOn(form.btnSmsSend);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, ThePreviewShowsTheMessageAndItsEditButtonOpensTheEditor) {
    ChooseTyped(form, {"01012345678"});
    Write(form, QStringLiteral("첫 줄\n둘째 줄"));
    const std::string picture = JpegFile("a.jpg");
    files.ExpectOpen(picture);
    ClickOn(form.btnFileAdd);
    // Changed on disk since it was checked: the preview shows what is sent, the picture as checked
    // (120 x 80, blue), not the file as it is now.
    std::ofstream(picture, std::ios::binary) << "no longer a picture";

    bool edited = false;
    auto preview = WhenShown<TfLMSPreview>([&](TfLMSPreview& p) {
        EXPECT_EQ(p.memDetail->toPlainText(),
                  QStringLiteral("(광고)행복마트 \n첫 줄\n둘째 줄\n 무료수신거부 080-000-0000"));
        EXPECT_EQ(p.lblPhoneNum->text(), QStringLiteral("010-5555-6666"));
        EXPECT_TRUE(p.imgAttach->isVisible());
        const QImage shown = p.imgAttach->pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(120, 80).scaled(p.imgAttach->size(), Qt::KeepAspectRatio));
        EXPECT_GT(QColor(shown.pixel(shown.rect().center())).blue(), 150);
        EXPECT_EQ(p.memDetail->geometry().top(), 312);
        EXPECT_TRUE(p.btnMsgMod->isVisible());
        Grab(p, "lms_preview");
        ClickOn(p.btnMsgMod);
    });
    auto notice = WhenShown<TfLMSConfirm>([](TfLMSConfirm& confirm) { ClickOn(confirm.btnPastList); });
    auto editor = WhenShown<TfLMSContentMake>([&](TfLMSContentMake& make) {
        edited = true;
        EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
        make.memDetail->setPlainText(QStringLiteral("고친 내용"));
        ClickOn(make.btnConfirm);
    });
    ClickOn(form.btnPreview);
    EXPECT_TRUE(edited);
    EXPECT_EQ(form.Body, "고친 내용");
    EXPECT_EQ(UsageCodes(fake).back(), "31417");

    // From the send history: view only, no "수정", "닫기" moved to 135.
    TfLMSPreview viewOnly(nullptr, nullptr, {{"", "보낸 내용", ""}, "010-1111-2222", {}, 1});
    viewOnly.show();
    EXPECT_FALSE(viewOnly.btnMsgMod->isVisible());
    EXPECT_EQ(viewOnly.btnViewClose->x(), 135);
    EXPECT_FALSE(viewOnly.imgAttach->isVisible());
    EXPECT_EQ(viewOnly.memDetail->geometry().top(), 234);
    EXPECT_EQ(viewOnly.memDetail->toPlainText(), QStringLiteral("보낸 내용"));
}

// The preview is a phone, whole to its right edge, and the message reads in the size of the
// editor's title; the editor's body reads as large as its title and footer fields.
TEST_F(ComposeTest, ThePreviewIsAPhoneAndTheBodyReadsAsLargeAsTheTitle) {
    ASSERT_TRUE(gSession.SkinModule);
    TfLMSPreview preview(nullptr, nullptr,
                         {{"(광고)행복마트 ", "보낸 내용", " 무료수신거부"}, "010-1111-2222", {}, 1});
    preview.show();
    Grab(preview, "lms_preview_phone");
    const QImage shot = preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect phone = preview.imgPhone->geometry();
    // The phone's body closes at both sides: dark columns just inside its left and right edges,
    // half-way down.
    for (int x : {phone.left() + 3, phone.right() - 3})
        EXPECT_LT(qGray(shot.pixel(x, phone.center().y())), 80) << x;
    // The message sits on the phone's light screen.
    EXPECT_GT(qGray(shot.pixel(preview.memDetail->geometry().center())), 200);
    EXPECT_GE(preview.memDetail->font().pixelSize(), preview.lblPhoneNum->font().pixelSize());

    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {"", "본문", ""}, 1});
    make.show();
    Grab(make, "lms_editor");
    EXPECT_EQ(QFontInfo(make.memDetail->font()).pixelSize(), QFontInfo(make.edtSMSTitle->font()).pixelSize());
    EXPECT_EQ(QFontInfo(make.memDetail->font()).pixelSize(),
              QFontInfo(make.edtSMSFooter->font()).pixelSize());
}

// The notice before the editor has one frame: the same line, one pixel wide, down both sides
// from its title band to its foot, the button's strip included.
TEST_F(ComposeTest, TheNoticeHasOneLineRoundItFromTopToBottom) {
    ASSERT_TRUE(gSession.SkinModule);
    TfLMSConfirm notice(nullptr, nullptr);
    notice.show();
    Grab(notice, "lms_confirm");
    const QImage shot = notice.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int right = shot.width() - 1;
    const QRgb line = shot.pixel(0, shot.height() / 2);
    EXPECT_LT(qGray(line), 235) << "a line that shows on white";
    for (int y = 60; y < shot.height() - 1; ++y) {
        SCOPED_TRACE(y);
        ASSERT_EQ(QColor(shot.pixel(0, y)), QColor(line));
        ASSERT_EQ(QColor(shot.pixel(right, y)), QColor(line));
        ASSERT_EQ(QColor(shot.pixel(1, y)), QColor(Qt::white));
        ASSERT_EQ(QColor(shot.pixel(right - 1, y)), QColor(Qt::white));
    }
    EXPECT_EQ(QColor(shot.pixel(shot.width() / 2, shot.height() - 1)), QColor(line)) << "closed at the foot";
    for (const QPoint corner : {QPoint(0, shot.height() - 1), QPoint(right, shot.height() - 1)})
        EXPECT_EQ(QColor(shot.pixel(corner)), QColor(line)) << corner.x();
    // The button stays over the picture and answers.
    EXPECT_TRUE(notice.btnPastList->isVisible());
    ClickOn(notice.btnPastList);
    EXPECT_EQ(notice.ModalResult(), 1);
}

// Back on the compose tab the count reads 0 while the last choice is kept for "수정": every
// amount shown after that is the amount of the count shown, whatever changes the message type.
TEST_F(ComposeTest, TheAmountShownIsThatOfTheCountShown) {
    fake.Reply("TULK_LMSS_002.jt", CustomersReply({{"01012345678", ""}}));
    ChooseTyped(form, {"01011110001", "01011110002", "01011110003"});
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("3"));
    EXPECT_EQ(form.lblTransAmt->text(), QStringLiteral("60"));
    ClickOn(form.btnMenu3);
    ClickOn(form.btnMenu2);
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("0"));
    EXPECT_EQ(form.RecipientSource, 3);
    const auto shown = [this] {
        return std::pair{form.lblTransCnt->text().toStdString(), form.lblTransAmt->text().toStdString()};
    };
    EXPECT_EQ(shown(), std::pair(std::string("0"), std::string("0")));
    files.ExpectOpen(JpegFile("사진.jpg"));
    ClickOn(form.btnFileAdd);
    ASSERT_EQ(form.lblMsgType->text(), QStringLiteral("MMS"));
    EXPECT_EQ(shown(), std::pair(std::string("0"), std::string("0")));
    Write(form, QString(60, QLatin1Char('a')));
    EXPECT_EQ(shown(), std::pair(std::string("0"), std::string("0")));
    ClickOn(form.btnImgDelete);
    ASSERT_EQ(form.lblMsgType->text(), QStringLiteral("LMS"));
    EXPECT_EQ(shown(), std::pair(std::string("0"), std::string("0")));
    ClickOn(form.btnInitializ);
    EXPECT_EQ(shown(), std::pair(std::string("0"), std::string("0")));
    // A new choice shows its count and that count's amount again.
    ChooseTyped(form, {"01011110004", "01011110005"});
    files.ExpectOpen(JpegFile("사진2.jpg"));
    ClickOn(form.btnFileAdd);
    EXPECT_EQ(shown(), std::pair(std::string("2"), std::string("400")));
    EXPECT_TRUE(dialogs.Done());
}

// The footer's number comes from the settings file: a character there that the code page cannot
// hold is left out as from typed text, so what is counted is what goes out.
TEST_F(ComposeTest, AFooterFromTheSettingsIsSentAsItIsCounted) {
    gSession.SettingsTable.SetNamed(kSettingOptOutTel, "080-000-0000\xF0\x9F\x93\x9E");
    ChooseTyped(form, {"01012345678"});
    Write(form, QStringLiteral("주말 할인"));
    EXPECT_EQ(form.Tail, " 무료수신거부 080-000-0000");
    EXPECT_EQ(form.lblByte->text(), QStringLiteral("50")); // 15 + 9 + 26
    fake.ClearRequests();
    dialogs.ExpectMessage("전송하였습니다.");
    ClickOn(form.btnSmsSend);
    const Json send = fake.Requests("TULK_LMSS_010.jt").at(0).Json();
    EXPECT_EQ(send["SND_MSG"], "(광고)행복마트 주말 할인 무료수신거부 080-000-0000");
    EXPECT_EQ(send["TYPE"], "SMS");
    EXPECT_EQ(Cp949Length(send["SND_MSG"].get<std::string>()), 50u);
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(ComposeTest, ChecksBeforeASendStopInOrder) {
    fake.Reply("TULK_LMSS_009.jt", BalanceReply("0"));
    form.LoadBalance();
    dialogs.ExpectMessage("요금충전 후 사용하여 주십시오.");
    ClickOn(form.btnSmsSend);
    fake.Reply("TULK_LMSS_009.jt", BalanceReply("1000"));
    form.LoadBalance();
    dialogs.ExpectMessage("전송할 고객을 선택해 주십시오.");
    ClickOn(form.btnSmsSend);
    ChooseTyped(form, {"01012345678"});
    form.edtSenderPhone->clear();
    dialogs.ExpectMessage("보내는 사람을 입력해 주십시오.");
    ClickOn(form.btnSmsSend);
    EXPECT_EQ(fake.Requests("TULK_LMSS_010.jt").size(), 0u);
    // Entering the tab again shows no recipients (a send needs a new choice), "수정" still knows them.
    form.btnMenu1Click(form.btnMenu2);
    EXPECT_EQ(form.lblTransCnt->text(), QStringLiteral("0"));
    EXPECT_EQ(form.RecipientSource, 3);
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo
