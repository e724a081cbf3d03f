// The message editor and the past-message list on the offscreen platform against a real HTTP
// server: the 1,000-byte limit held on every change (typed, pasted or set at once) without losing
// what was written, characters a message cannot carry left out, a message taken back from the
// list, the list's paging, its two-week period and the sample row.
#include "messaging/lms/uLMSContentMake.h"
#include "messaging/lms/uLMSPastSendList.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "messaging/lms/uWaitSplash.h"
#include "tests/messaging/lms/LmsScreenTest.h"

#include "controls/PagePanel.h"
#include "controls/ResourceLib.h"
#include "controls/vkDatePickers.h"
#include "controls/vkInputMethod.h"
#include "library/IMessageDialogs.h"
#include "tests/support/TestClock.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace kwo {
namespace {

using namespace test;
using Texts = std::vector<std::string>;

// What the merchant is told when a paste would pass the limit.
const std::string kTooLong =
    "문자 내용은 제목과 수신거부 문구를 합쳐 1,000byte 미만으로 작성할 수 있습니다.\n"
    "넣으려는 내용이 길어 입력하지 않았습니다.";

class EditorTest : public LmsScreenTest {
protected:
    static Json Row(int n, const std::string& message) {
        return {{"ROWNUM", std::to_string(n)},
                {"SND_DT", "20261210"},
                {"SND_TM", "101500"},
                {"MSG_GB", "SMS"},
                {"SND_MSG", message}};
    }
    // A syllable an input method shows being composed, and text it commits (Korean is typed that
    // way).
    static void Compose(TfLMSContentMake& make, const QString& syllable) {
        QInputMethodEvent event(syllable, {});
        QCoreApplication::sendEvent(make.memDetail, &event);
    }
    static void Commit(TfLMSContentMake& make, const QString& text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(make.memDetail, &event);
    }
    std::size_t Total(TfLMSContentMake& make) {
        return MessageBytes(make.edtSMSTitle->text().toStdString(),
                            make.memDetail->toPlainText().toStdString(),
                            make.edtSMSFooter->text().toStdString());
    }

    TTestClock clock{{2026, 12, 14, 9, 0, 0}};
};

TEST_F(EditorTest, TheLimitHoldsOnEveryChangeAndTheCounterShowsTheTotal) {
    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {"old", "첫 줄\r\n둘째 줄", "old"}, 1});
    make.show();
    EXPECT_EQ(make.edtSMSTitle->text(), QStringLiteral("(광고)행복마트 "));
    EXPECT_EQ(make.edtSMSFooter->text(), QStringLiteral(" 무료수신거부 080-000-0000"));
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
    // 15 + 5 + 2 + 7 + 26.
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("55"));

    // Set at once, as an input method or a paste does: more than the limit is refused whole, and
    // the merchant is told why.
    dialogs.ExpectMessage(kTooLong);
    make.memDetail->setPlainText(QString(600, QChar(u'한')));
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("첫 줄\n둘째 줄"));
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("55"));

    // A body of 958 bytes ending "END": 999 bytes in all, one below the limit.
    const QString full = QString(955, QLatin1Char('a')) + QStringLiteral("END");
    make.memDetail->setPlainText(full);
    ASSERT_EQ(Total(make), 999u);
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("999"));
    // A key typed inside the body that does not fit is refused without a word; the end of the
    // message stays and so does the cursor.
    make.memDetail->moveCursor(QTextCursor::Start);
    QTest::keyClick(make.memDetail, Qt::Key_X);
    QTest::keyClick(make.memDetail, Qt::Key_Return);
    EXPECT_EQ(make.memDetail->toPlainText(), full);
    EXPECT_EQ(make.memDetail->textCursor().position(), 0);
    // A syllable being composed counts as typed. Committed where it does not fit, it is refused,
    // and the merchant, who saw it composed, is told why it went.
    Compose(make, QStringLiteral("한"));
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("1,001"));
    dialogs.ExpectMessage(kTooLong);
    Commit(make, QStringLiteral("한"));
    EXPECT_TRUE(WaitUntil([&] { return dialogs.Done(); }));
    EXPECT_EQ(make.memDetail->toPlainText(), full);
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("999"));
    EXPECT_EQ(make.memDetail->textCursor().position(), 0);
    // A paste that does not fit is refused whole, and said so.
    QGuiApplication::clipboard()->setText(QStringLiteral("zz"));
    dialogs.ExpectMessage(kTooLong);
    make.memDetail->paste();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(make.memDetail->toPlainText(), full);
    // Backspace always works, and a key that fits is taken where it is typed.
    make.memDetail->moveCursor(QTextCursor::End);
    QTest::keyClick(make.memDetail, Qt::Key_Backspace);
    QTest::keyClick(make.memDetail, Qt::Key_Backspace);
    EXPECT_EQ(Total(make), 997u);
    make.memDetail->moveCursor(QTextCursor::Start);
    QTest::keyClick(make.memDetail, Qt::Key_X);
    dialogs.ExpectMessage(kTooLong);
    make.memDetail->paste(); // "zz" would make 1,000 bytes
    EXPECT_TRUE(dialogs.Done());
    QGuiApplication::clipboard()->setText(QStringLiteral("z"));
    make.memDetail->paste();
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("xz") + full.left(full.size() - 2));
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("999"));

    make.memDetail->setPlainText(QStringLiteral("새 내용\n끝"));
    ClickOn(make.btnConfirm);
    EXPECT_EQ(make.ModalResult(), 1);
    const TLMSContent content = make.Result();
    EXPECT_EQ(content.Subject, "(광고)행복마트 ");
    EXPECT_EQ(content.Body, "새 내용\r\n끝");
    EXPECT_EQ(content.Tail, " 무료수신거부 080-000-0000");
}

TEST_F(EditorTest, APasteThatDoesNotFitIsRefusedWithOneMessageNamingTheLimit) {
    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {"", "첫 줄\r\n둘째 줄", ""}, 1});
    make.show();
    const QString before = make.memDetail->toPlainText();
    const QString counted = make.lblSmsByte->text();
    // 2,500 characters, an emoji among them: one message, about the limit, and nothing changes.
    const QString pastes[] = {QString(2500, QLatin1Char('a')),
                              QString(1200, QChar(u'할')) + QString::fromUtf8("\xF0\x9F\x98\x80")};
    for (const QString& text : pastes) {
        QGuiApplication::clipboard()->setText(text);
        make.memDetail->moveCursor(QTextCursor::End);
        dialogs.ExpectMessage(kTooLong);
        make.memDetail->paste();
        EXPECT_TRUE(dialogs.Done());
        EXPECT_EQ(make.memDetail->toPlainText(), before);
        EXPECT_EQ(make.lblSmsByte->text(), counted);
    }
    // Pasted over a selection, the selection stays too.
    make.memDetail->selectAll();
    dialogs.ExpectMessage(kTooLong);
    make.memDetail->paste();
    EXPECT_TRUE(dialogs.Done());
    EXPECT_EQ(make.memDetail->toPlainText(), before);
    // A paste that fits goes in without a word.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 셋째"));
    make.memDetail->moveCursor(QTextCursor::End);
    make.memDetail->paste();
    EXPECT_EQ(make.memDetail->toPlainText(), before + QStringLiteral(" 셋째"));
    EXPECT_TRUE(dialogs.Done());
}

// Message dialogs as the merchant meets them: each message is a window of its own that takes the
// keyboard while it is up.
class KeyboardTakingDialogs final : public IMessageDialogs {
public:
    KeyboardTakingDialogs() { SetMessageDialogs(this); }
    ~KeyboardTakingDialogs() override { SetMessageDialogs(nullptr); }
    void ShowMessageBox(const std::string& text) override {
        Messages.push_back(text);
        QWidget box;
        box.resize(300, 120);
        box.show();
        box.activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == box.windowHandle(); }));
    }
    int AskMessageBox(const std::string&, const std::string& text, int) override {
        ADD_FAILURE() << "unexpected question: " << text;
        return 0;
    }
    int ShowCertificationDialog(const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&, int) override {
        ADD_FAILURE() << "unexpected certification";
        return 0;
    }
    Texts Messages;
};

// At the limit a refused syllable is named once: the message takes the keyboard, which commits the
// next syllable the merchant had begun, and that one is refused without a second message.
TEST_F(EditorTest, ASyllableRefusedAtTheLimitIsToldOnce) {
    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {"", "", ""}, 1});
    make.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&make));
    const QString full = QString(955, QLatin1Char('a')) + QStringLiteral("END");
    make.memDetail->setPlainText(full);
    ASSERT_EQ(Total(make), 999u);
    make.memDetail->setFocus();
    {
        KeyboardTakingDialogs boxes;
        // The Hangul engine ends "한" with the key that begins the next syllable.
        Compose(make, QStringLiteral("한"));
        Commit(make, QStringLiteral("한"));
        Compose(make, QStringLiteral("ㄱ"));
        EXPECT_TRUE(WaitUntil([&] { return !boxes.Messages.empty(); }));
        // Whatever was queued while the message was up has run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.Messages, Texts{kTooLong});
    }
    SetMessageDialogs(&dialogs);
    EXPECT_EQ(make.memDetail->toPlainText(), full);
    EXPECT_EQ(ComposingText(make.memDetail), QString());
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("999"));
}

TEST_F(EditorTest, ACharacterAMessageCannotCarryIsLeftOutAndTheMerchantIsTold) {
    const std::string told = "이모티콘 등 문자 메시지로 보낼 수 없는 글자는 입력할 수 없습니다.";
    // The opener's body and every change: the emoji goes, the rest stays, and the count is what
    // is sent.
    dialogs.ExpectMessage(told);
    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {"", "할인\xF0\x9F\x98\x80", ""}, 1});
    make.show();
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("할인"));
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("45"));
    dialogs.ExpectMessage(told).ExpectMessage(told);
    make.memDetail->moveCursor(QTextCursor::End);
    // An emoji picker commits its character as an input method does.
    Commit(make, QString::fromUtf8("\xF0\x9F\x8E\x89"));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(" 이벤트\xE2\x9C\x85 ?"));
    make.memDetail->paste();
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("할인 이벤트 ?"));
    // 15 + 13 + 26, as the message goes out.
    EXPECT_EQ(make.lblSmsByte->text(), QStringLiteral("54"));
    EXPECT_EQ(Total(make), 54u);
    // Korean, symbols the code page holds and question marks of its own are kept silently.
    make.memDetail->setPlainText(QStringLiteral("※ 가격 ♥ 50% ~ ?"));
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral("※ 가격 ♥ 50% ~ ?"));
    EXPECT_TRUE(dialogs.Done());
}

TEST_F(EditorTest, APastMessageComesBackWithoutItsMarkAndFooter) {
    fake.Reply("TULK_LMSS_011.jt",
               PagedReply({Row(0, "(광고)행복마트 주말 할인\n전 품목 무료수신거부 080-000-0000")}, 0));
    TfLMSContentMake make(nullptr, nullptr, {"shop01", "행복마트", {}, 1});
    make.show();
    auto list = WhenShown<TfLMSPastSendList>([](TfLMSPastSendList& past) {
        // The list shows while its first page is still being asked for: pick once the row is there.
        auto* poll = new QTimer(&past);
        QObject::connect(poll, &QTimer::timeout, &past, [&past, poll] {
            if (past.sgSendList->RowCountOfList() != 1)
                return;
            poll->stop();
            ClickCell(past.sgSendList, 0, TfLMSPastSendList::colSelect);
        });
        poll->start(10);
    });
    ClickOn(make.btnPastList);
    EXPECT_EQ(make.memDetail->toPlainText(), QStringLiteral(" 주말 할인\n전 품목"));
    EXPECT_EQ(Bodies(fake, "TULK_LMSS_011.jt"),
              Texts{R"({"USER_ID":"shop01","MSG_GB":"ALL","RESULT_TYPE":"2","SZ":"5",)"
                    R"("START_DATE":"20261201","END_DATE":"20261214","CURRPAGE":"0"})"});
}

TEST_F(EditorTest, ThePastListPagesRefusesLongPeriodsAndShowsTheSampleWhenEmpty) {
    std::vector<Json> rows;
    for (int i = 0; i < 7; ++i)
        rows.push_back(Row(i, "메시지 " + std::to_string(i + 1)));
    fake.ReplyWith("TULK_LMSS_011.jt", PagedResponder(rows, 5));
    TfLMSPastSendList past(nullptr, nullptr, {"shop01"});
    past.show();
    ASSERT_EQ(past.sgSendList->RowCountOfList(), 5);
    EXPECT_EQ(past.sgSendList->Cell(0, TfLMSPastSendList::colNo), "1");
    EXPECT_EQ(past.sgSendList->Cell(0, TfLMSPastSendList::colSentAt), "2026.12.10\n10:15:00");
    EXPECT_EQ(past.SendPager->TotalPage(), 2);
    EXPECT_TRUE(past.SendPager->isVisible());
    Grab(past, "lms_past_list");
    // The marks and the pick column are the skin's check and button pictures.
    TPicture check, checked, pick;
    for (const auto& [code, picture] :
         {std::pair{"check", &check}, {"checked", &checked}, {"btn_select", &pick}})
        ASSERT_TRUE(LoadSkinPicture(SkinModuleHandle(gSession.SkinModule), code, picture)) << code;
    const auto shows = [&past](int row, int column, const TPicture& expected) {
        const TPicture* shown = past.sgSendList->CellPicture(row, column);
        return shown && !shown->Empty() && shown->DrawImage() == expected.DrawImage();
    };
    EXPECT_TRUE(shows(0, TfLMSPastSendList::colCheck, check));
    EXPECT_TRUE(shows(0, TfLMSPastSendList::colSelect, pick));
    EXPECT_EQ(past.sgSendList->CellPicture(0, TfLMSPastSendList::colMessage), nullptr);
    // The check column toggles its mark; "전체선택" marks every row.
    ClickCell(past.sgSendList, 1, TfLMSPastSendList::colCheck);
    EXPECT_TRUE(past.sgSendList->Chosen(1));
    EXPECT_TRUE(shows(1, TfLMSPastSendList::colCheck, checked));
    ClickCell(past.sgSendList, 1, TfLMSPastSendList::colCheck);
    EXPECT_FALSE(past.sgSendList->Chosen(1));
    ClickOn(past.btnSelectAll);
    EXPECT_TRUE(past.sgSendList->Chosen(4));

    past.SearchSendHistory(1);
    ASSERT_EQ(past.sgSendList->RowCountOfList(), 2);
    EXPECT_EQ(past.sgSendList->Cell(1, TfLMSPastSendList::colMessage), "메시지 7");

    // Fourteen days apart, either way round: refused, nothing asked.
    fake.ClearRequests();
    past.Period->From.SetDate({2026, 11, 30});
    dialogs.ExpectMessage(kTwoWeeksText);
    ClickOn(past.btnSearch);
    past.Period->From.SetDate({2026, 12, 28});
    dialogs.ExpectMessage(kTwoWeeksText);
    ClickOn(past.btnSearch);
    past.Period->From.SetDate({2026, 12, 20});
    dialogs.ExpectMessage(kReversedRangeText);
    ClickOn(past.btnSearch);
    EXPECT_EQ(fake.Requests("TULK_LMSS_011.jt").size(), 0u);

    // Nothing sent in the period: the sample row, which can be picked.
    fake.Reply("TULK_LMSS_011.jt", FailureReply("E000", "조회된 데이터가 없습니다."));
    past.Period->From.SetDate({2026, 12, 1});
    ClickOn(past.btnSearch);
    ASSERT_EQ(past.sgSendList->RowCountOfList(), 1);
    EXPECT_EQ(past.sgSendList->Cell(0, TfLMSPastSendList::colSentAt), "0000.00.00\n00:00:00");
    EXPECT_FALSE(past.SendPager->isVisible());
    ClickCell(past.sgSendList, 0, TfLMSPastSendList::colSelect);
    EXPECT_EQ(past.ModalResult(), 1);
    EXPECT_EQ(past.PickedMessage, kDefaultSampleMessage);

    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo

namespace kwo {
namespace {

TEST(LmsGridCell, LinesThatDoNotFitEndInAMarkInsteadOfSpillingOverTheCell) {
    test::FormApp();
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 10));
    const QString wide = QStringLiteral("[행복마트] 12월 연말 감사 세일! 전 품목 10% 할인");
    const int width = metrics.horizontalAdvance(wide) / 2;
    const QString ellipsis(QChar(0x2026));
    struct Case {
        QString text;
        int maxLines;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("단골 고객\n\r[3명]"), 2, {QStringLiteral("단골 고객"), QStringLiteral("[3명]")}},
        {QStringLiteral("a\r\nb\rc"), 3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("a\nb\nc"), 2, {QStringLiteral("a"), QStringLiteral("b") + ellipsis}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitCellText(c.text, metrics, width, c.maxLines).split(QLatin1Char('\n')), c.lines)
            << c.text.toStdString();

    // An over-wide line keeps its start and ends in the mark within the cell; the next line stays.
    const QStringList shown =
        FitCellText(wide + QStringLiteral("\n기간: 12/20"), metrics, width, 2).split(QLatin1Char('\n'));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("[행복마트]"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(ellipsis));
    EXPECT_LE(metrics.horizontalAdvance(shown[0]), width);
    EXPECT_EQ(shown[1], QStringLiteral("기간: 12/20"));
}

TEST(WaitSplash, SaysToWaitAndThatItIsWorking) {
    FormApp();
    TfWaitSplash wait;
    wait.ShowNow();
    QStringList lines;
    for (const QLabel* label : wait.findChildren<QLabel*>())
        if (label->isVisible())
            lines << label->text();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("잠시만 기다려 주십시오."), QStringLiteral("처리중 입니다.")}));
    if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
        wait.grab().save(QString::fromUtf8(dir) + "/wait_splash.png");
}

} // namespace
} // namespace kwo
