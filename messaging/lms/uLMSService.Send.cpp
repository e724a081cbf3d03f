// The messaging screen's compose tab: the balance and unit costs, the sender number and its
// verification, the message text, picture and type, immediate or reserved sending and the send.
// The recipients' buttons and pickers are in uLMSService.cpp.
#include "messaging/lms/uLMSService.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/uLMSSend.Model.h"

#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IFileChooser.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "library/crypto/Lib.Crypt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>

namespace kwo {

namespace {

// Where the message box sits, with and without a picture above it.
constexpr QRect kMemoPlain(500, 130, 436, 152);
// With a picture, the memo moves down from top 130 to 174 and shrinks from 152 to 102 high, so it
// starts below imgAttach (44 + 124 = 168) and ends at 276 instead of 282.
constexpr QRect kMemoWithPicture(500, 174, 436, 102);

// Every request of this tab keeps the server's "nothing registered" (E000) text to itself.
ServiceOptions QuietWhenEmpty() {
    // Only msg is set; every other option keeps its default.
    return {.msg = ServiceOptions::Msg::ShowUnlessE000};
}

// ";;" separates the choices, and the first choice lists all three extensions together.
constexpr const char* kPictureFilter =
    "All (*.png *.jpg *.jpeg);;JPG Image File (*.jpg);;JPEG Image File (*.jpeg);;PNG Image File (*.png)";

// Always the plain "bt_s_n_85" picture with a 0x333333 caption. The unnamed namespace keeps this
// definition apart from the customer file's helper of the same name.
TvkImgButton* MakeSmallButton(TfLMSService* form, QWidget* page, const char* name, const QRect& place,
                              const char* caption) {
    TvkImgButton* button =
        MakeFixedPictureButton(form, page, name, place, "bt_s_n_85", caption, -13, TColor(0x333333));
    return button;
}

// Replaces all the items and then selects each item whose text equals the caption; with duplicates
// the last match wins. If nothing matches, SetItemIndex is not called, so the caption shows text
// that no item selected here carries.
void SetPickerItems(TvkPopupGrid* picker, const std::vector<std::string>& items, const std::string& caption) {
    picker->Items().Clear();
    for (const std::string& item : items)
        picker->Items().Add(item);
    picker->Captions()->SetCaption(caption);
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == caption)
            picker->SetItemIndex(i);
}

} // namespace

void TfLMSService::BuildSendPage() {
    QWidget* page = tabSend;
    // Every left-hand title is 104 wide at x 24, so the values beside them start at x 130.
    auto title = [page](const QString& text, int top) {
        MakeLmsLabel(page, {}, QRect(24, top, 104, 28), text, 13, true);
    };

    title(QStringLiteral("가맹점명"), 16);
    lblDescNm = MakeLmsLabel(page, QStringLiteral("lblDescNm"), QRect(130, 16, 330, 28), {});
    title(QStringLiteral("사용가능 금액"), 48);
    lblCurAmt = MakeLmsLabel(page, QStringLiteral("lblCurAmt"), QRect(130, 48, 100, 28), QStringLiteral("0"));
    lblCurAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(232, 48, 20, 28), QStringLiteral("원"));
    btnAmtPayment = MakeSmallButton(this, page, "btnAmtPayment", QRect(262, 49, 85, 27), "요금 충전");
    btnAmtPayment->OnClick = [this](TObject*) { btnAmtPaymentClick(); };
    title(QStringLiteral("전송될 건수/금액"), 80);
    lblTransCnt =
        MakeLmsLabel(page, QStringLiteral("lblTransCnt"), QRect(130, 80, 50, 28), QStringLiteral("0"));
    lblTransCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(182, 80, 24, 28), QStringLiteral("건/"));
    lblTransAmt =
        MakeLmsLabel(page, QStringLiteral("lblTransAmt"), QRect(206, 80, 80, 28), QStringLiteral("0"));
    lblTransAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(288, 80, 20, 28), QStringLiteral("원"));
    // Filled by LoadBalance with the cost description.
    lblDesc = MakeLmsLabel(page, QStringLiteral("lblDesc"), QRect(24, 108, 440, 20), {}, 11);
    lblDesc->hide();

    title(QStringLiteral("보내는 사람"), 128);
    edtSenderPhone = MakeLineEdit(page, QStringLiteral("edtSenderPhone"), QRect(130, 128, 150, 28), 50);
    SetPhoneKeyFilter(edtSenderPhone);
    // Any change of the number after a check makes it unchecked again (the label keeps its text
    // until the next check).
    QObject::connect(edtSenderPhone, &QLineEdit::textEdited, this, [this] { SenderVerified = false; });
    btnAgree = MakeSmallButton(this, page, "btnAgree", QRect(286, 129, 85, 27), "인증하기");
    btnAgree->OnClick = [this](TObject*) { btnAgreeClick(); };
    // Starts as "미인증"; ShowComposeStart and btnAgreeClick switch it after each check.
    lblSendNumRegYn = MakeLmsLabel(page, QStringLiteral("lblSendNumRegYn"), QRect(378, 128, 80, 28),
                                   QStringLiteral("미인증"));

    title(QStringLiteral("받는 사람"), 168);
    // Each entry holds the member to fill, the object name, the tag, the caption and the note
    // shown beside the button.
    const std::tuple<TvkImgButton**, const char*, int, const char*, const char*> buttons[] = {
        {&btnGroupList, "btnGroupList", 2001, "그룹 전송", "등록된 그룹을 선택하여 그룹별 일괄 전송"},
        {&btnSelectList, "btnSelectList", 2002, "선택 전송", "등록된 고객을 선택하여 전송"},
        {&btnOneList, "btnOneList", 2003, "일회성 전송", "등록되지 않은 휴대폰 번호를 직접 입력하여 전송"},
    };
    int top = 200;
    // Rows are placed 42 apart starting at 200, so the buttons sit at tops 200, 242 and 284, each
    // note label level with its button.
    for (const auto& [field, name, tag, caption, note] : buttons) {
        TvkImgButton* button = MakeFixedPictureButton(this, page, name, QRect(24, top, 120, 35), "bt_m_n_120",
                                                      caption, -14, clBlack);
        button->ButtonImg()->SetImgDownedCode("BT_M_P_120");
        button->SetGroupIndex(2);
        button->SetTag(tag);
        *field = button;
        // The note label's name is the button's name plus "Note", for example "btnGroupListNote".
        MakeLmsLabel(page, QString::fromLatin1(name) + QStringLiteral("Note"), QRect(154, top, 310, 35),
                     QString::fromUtf8(note), 12);
        top += 42;
    }
    btnGroupList->OnClick = [this](TObject*) { btnGroupListClick(); };
    btnSelectList->OnClick = [this](TObject*) { btnSelectListClick(); };
    btnOneList->OnClick = [this](TObject*) { btnOneListClick(); };
    btnTransMod = MakeSmallButton(this, page, "btnTransMod", QRect(130, 169, 85, 27), "수정");
    btnTransMod->OnClick = [this](TObject*) { btnTransModClick(); };

    title(QStringLiteral("전송선택"), 334);
    // Tags 4001 and 4002 are what btnItem1Click tests; any tag but 4001 shows the reservation
    // panel.
    btnItem1 = MakeRadioButton(this, page, "btnItem1", QRect(130, 339, 100, 18), "즉시 전송", 3, "radio_off",
                               "radio_on");
    btnItem1->SetTag(4001);
    btnItem2 = MakeRadioButton(this, page, "btnItem2", QRect(236, 339, 100, 18), "예약 전송", 3, "radio_off",
                               "radio_on");
    btnItem2->SetTag(4002);
    for (TvkImgButton* item : {btnItem1, btnItem2})
        item->OnClick = [this, item](TObject*) { btnItem1Click(item); };
    // Immediate sending is the starting choice, matching the hidden reservation panel.
    btnItem1->SetDowned(true);

    // Holds the date and time pickers for a reserved send. btnSmsSendClick reads their captions
    // whether the panel is shown or not, and uses btnItem2's downed state to decide.
    palResSetting = new QWidget(page);
    palResSetting->setObjectName(QStringLiteral("palResSetting"));
    palResSetting->setGeometry(24, 368, 440, 76);
    MakeLmsLabel(palResSetting, {}, QRect(0, 2, 100, 27), QStringLiteral("일자"), 13, true);
    TDatePickerStyle style;
    style.Years = 3;
    ResDate = std::make_unique<TDatePicker>(
        this, palResSetting, std::array<std::string, 3>{"btnResYear", "btnResMonth", "btnResDay"},
        QPoint(106, 2), style);
    // Copied into members so that btnSmsSendClick can read the three captions directly.
    btnResYear = ResDate->Year;
    btnResMonth = ResDate->Month;
    btnResDay = ResDate->Day;
    MakeLmsLabel(palResSetting, {}, QRect(0, 40, 100, 27), QStringLiteral("시간"), 13, true);
    btnResHour = MakeGroupPicker(this, palResSetting, "btnResHour", QRect(106, 40, 90, 27));
    btnResTime = MakeGroupPicker(this, palResSetting, "btnResTime", QRect(202, 40, 70, 27));
    for (TvkPopupGrid* picker : {btnResHour, btnResTime})
        picker->OnSelectValue = [picker](TObject*, int index, const std::string& value) {
            picker->Captions()->SetCaption(value);
            picker->SetItemIndex(index);
        };
    // Starting values only; SetUpReservation replaces them from the clock.
    SetPickerItems(btnResHour, ReservationHourItems(), HourCaption(0));
    SetPickerItems(btnResTime, ReservationMinuteItems(), "00분");
    palResSetting->hide();

    // The message.
    MakeLmsLabel(page, {}, QRect(500, 16, 200, 28), QStringLiteral("메시지 내용"), 13, true);
    // Shown only while no picture is attached; ShowPicture swaps it with imgAttach.
    lblPictureNote =
        MakeLmsLabel(page, QStringLiteral("lblPictureNote"), QRect(500, 48, 436, 70),
                     QStringLiteral("* 이미지는 500KB 이하의 JPG, PNG 파일을 첨부할 수 있습니다.\n"
                                    "* 이미지를 첨부하면 MMS로 전송됩니다."),
                     12);
    // Its size is what ReadMmsPicture and AttachedPicture scale the chosen picture to.
    imgAttach = new QLabel(page);
    imgAttach->setObjectName(QStringLiteral("imgAttach"));
    imgAttach->setGeometry(500, 44, 330, 124);
    imgAttach->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imgAttach->hide();
    btnImgDelete = MakeSmallButton(this, page, "btnImgDelete", QRect(851, 44, 85, 27), "이미지 삭제");
    btnImgDelete->OnClick = [this](TObject*) { btnImgDeleteClick(); };
    btnImgDelete->hide();
    memDetail = MakeMemo(page, QStringLiteral("memDetail"), kMemoPlain);
    // Read-only, so the text changes only through EditContent, which keeps Subject, Body and Tail
    // in step with what is shown.
    memDetail->setReadOnly(true);
    memDetail->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #c8c8c8; color: #333333; }"));
    // ShowMessageType rewrites this and lblByte, and ClearMessage resets them to "SMS" and "0".
    lblMsgType = MakeLmsLabel(page, QStringLiteral("lblMsgType"), QRect(500, 290, 60, 24),
                              QStringLiteral("SMS"), 13, true);
    lblByte = MakeLmsLabel(page, QStringLiteral("lblByte"), QRect(800, 290, 90, 24), QStringLiteral("0"));
    lblByte->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(894, 290, 42, 24), QStringLiteral("byte"));

    btnSmsMake = MakeSmallButton(this, page, "btnSmsMake", QRect(500, 324, 100, 30), "내용 작성");
    btnSmsMake->OnClick = [this](TObject*) { btnSmsMakeClick(); };
    btnFileAdd = MakeSmallButton(this, page, "btnFileAdd", QRect(612, 324, 100, 30), "찾아보기");
    btnFileAdd->OnClick = [this](TObject*) { btnFileAddClick(); };
    btnInitializ = MakeSmallButton(this, page, "btnInitializ", QRect(724, 324, 100, 30), "입력값 초기화");
    btnInitializ->OnClick = [this](TObject*) { btnInitializClick(); };
    btnPreview = MakeSmallButton(this, page, "btnPreview", QRect(836, 324, 100, 30), "미리 보기");
    btnPreview->OnClick = [this](TObject*) { btnPreviewClick(); };
    btnSmsSend = MakeFixedPictureButton(this, page, "btnSmsSend", QRect(658, 380, 120, 35), "BT_M_P_120",
                                        "전송하기", -14, clWhite);
    btnSmsSend->OnClick = [this](TObject*) { btnSmsSendClick(); };
}

// ---- showing -----------------------------------------------------------------------------------

void TfLMSService::ShowComposeStart() {
    // Filled again on every call from MerchantData, not kept from an earlier visit.
    lblDescNm->setText(QString::fromStdString(MerchantData.GetString("ID_DESC")));
    edtSenderPhone->setText(QString::fromStdString(SenderNumberOf(MerchantData.GetString("ID_PHONE"))));
    SenderVerified = false;
    // The state is asked of the server each time, so a number verified before shows "인증" without a
    // new code.
    if (CheckSenderNumber() == 1) {
        lblSendNumRegYn->setText(QStringLiteral("인증"));
        SenderVerified = true;
    } else {
        lblSendNumRegYn->setText(QStringLiteral("미인증"));
    }
    ShowPicture(false);
    // Stays "1" until LoadBalance reads the merchant's type.
    SmsUseType = "1";
    RecipientSource = 0;
}

// ReservationStart derives the start date and hour from one clock reading. The year range runs to
// two years after the current one, and the minutes go back to "00분".
void TfLMSService::SetUpReservation() {
    const TLocalTime now = LocalNow();
    const TReservationStart start = ReservationStart(now);
    ResDate->SetYears(now.Year + 2);
    ResDate->SetDate(start.Date);
    SetPickerItems(btnResHour, ReservationHourItems(), HourCaption(start.Hour));
    SetPickerItems(btnResTime, ReservationMinuteItems(), "00분");
    palResSetting->hide();
}

// ---- balance -----------------------------------------------------------------------------------

void TfLMSService::LoadBalance() {
    const TServiceReply reply = CallService(kBalanceService, BalanceRequest(UserId()), QuietWhenEmpty());
    // A failed reply or one without OBJ keeps the previous balance, costs and type.
    if (!reply.Success() || !reply.HasObj())
        return;
    const TLmsBalance balance = ReadBalance(reply.Json.GetJSONObject("OBJ"));
    lblCurAmt->setText(QString::fromStdString(FormatAmount(balance.Balance)));
    SmsUseType = balance.SmsUseType;
    // The charge button is hidden for any type but "1". Nothing in this file shows it again.
    if (SmsUseType != "1")
        btnAmtPayment->hide();
    // The three unit costs are kept on the form together with the description text below.
    SmsCost = balance.SmsCost;
    LmsCost = balance.LmsCost;
    MmsCost = balance.MmsCost;
    lblDesc->setText(QString::fromStdString(CostDescription(balance)));
}

// ---- sender number -----------------------------------------------------------------------------

int TfLMSService::CheckSenderNumber() {
    // Returns 1 only when the whole reply was read and the sender was verified; anything that
    // stops the lambda early leaves 0.
    int verified = 0;
    CatchToMessageBox([&] {
        const TServiceReply reply = CallService(
            kSenderCheckService,
            SenderNumberRequest(MerchantData.GetString("COMPNO"), edtSenderPhone->text().toStdString()),
            QuietWhenEmpty());
        if (reply.Success() && reply.HasObj() && IsVerifiedSender(reply.Json.GetJSONObject("OBJ")))
            verified = 1;
    });
    return verified;
}

void TfLMSService::btnAgreeClick() {
    // An unverified number is first re-checked with the server, so one verified elsewhere needs no
    // code. A number already marked verified goes straight to the question below.
    if (!SenderVerified) {
        if (CheckSenderNumber() == 1) {
            lblSendNumRegYn->setText(QStringLiteral("인증"));
            SenderVerified = true;
            return;
        }
        lblSendNumRegYn->setText(QStringLiteral("미인증"));
    }
    if (AskMessageBox(
            "인증",
            "메시지 발송 전 발신번호에 대해서 사전 인증이 필요합니다.\r\n인증번호를 발송하시겠습니까.?",
            mbYes | mbNo) != mrYes)
        return;
    CatchToMessageBox([&] {
        const std::string compNo = MerchantData.GetString("COMPNO");
        const std::string phone = edtSenderPhone->text().toStdString();
        const TServiceReply reply =
            CallService(kSenderCodeService, SenderNumberRequest(compNo, phone), QuietWhenEmpty());
        if (!reply.Success())
            return;
        // Without OBJ a default TComm_032 is used, and its REQ_ID and CheckSeconds() go to the
        // dialog as they are.
        const TComm_032 code = reply.HasObj() ? ReadComm032(reply.Json.GetJSONObject("OBJ")) : TComm_032{};
        // Only a dialog result of 1 marks the number verified; any other result leaves the label
        // and flag unchanged.
        if (ShowCertificationDialog(
                "인증", "인증번호가 발송되었습니다.\r\n안내받은 인증번호 4자리를 제한시간내에 입력해주세요",
                compNo, TrimText(phone), code.REQ_ID, code.CheckSeconds()) == 1) {
            lblSendNumRegYn->setText(QStringLiteral("인증"));
            SenderVerified = true;
        }
    });
}

// ---- the message -------------------------------------------------------------------------------

void TfLMSService::ShowMessageType() {
    // The byte count covers subject, body and tail together. The type also depends on whether a
    // picture path is set, which is why the picture handlers call this again.
    const std::size_t bytes = MessageBytes(Subject, Body, Tail);
    lblByte->setText(QString::fromStdString(FormatAmount(std::to_string(bytes))));
    lblMsgType->setText(QString::fromStdString(MessageType(bytes, !AttachPath.empty())));
}

void TfLMSService::ShowPicture(bool shown) {
    imgAttach->setVisible(shown);
    btnImgDelete->setVisible(shown);
    lblPictureNote->setVisible(!shown);
    // Moves the memo between kMemoPlain and kMemoWithPicture so that it stays clear of imgAttach.
    memDetail->setGeometry(shown ? kMemoWithPicture : kMemoPlain);
    if (!shown)
        imgAttach->clear();
}

void TfLMSService::EditContent(int mode) {
    // Its result is not checked, so the content screen below opens after it in every case.
    OpenScreen(this, kLMSConfirmScreen);
    TLMSContent edited;
    // The screen receives the current three parts, and only a result of 1 copies the edits back.
    if (OpenScreen(this, kLMSContentMakeScreen,
                   {UserId(), MerchantData.GetString("ID_DESC"), {Subject, Body, Tail}, mode}, &edited) != 1)
        return;
    Subject = edited.Subject;
    Body = edited.Body;
    Tail = edited.Tail;
    memDetail->setPlainText(QString::fromStdString(MessageShown(Subject, Body, Tail)));
    ShowMessageType();
    // Called last, after the text and the type have been updated.
    UpdateSendAmount();
}

void TfLMSService::btnSmsMakeClick() {
    // Mode 1 is the same mode the preview's edit request uses.
    EditContent(1);
    SendUsageCode("31411");
}

void TfLMSService::btnPreviewClick() {
    TLMSPreviewResult preview;
    // Editing is reopened only when the preview returns 1 and asks for it. That path records no
    // 31411 usage, which only the make button sends.
    if (OpenScreen(this, kLMSPreviewScreen,
                   {{Subject, Body, Tail}, MerchantData.GetString("ID_MOBILE"), AttachShown, 0},
                   &preview) == 1 &&
        preview.EditRequested)
        EditContent(1);
    SendUsageCode("31417");
}

void TfLMSService::btnFileAddClick() {
    const std::string path = ChooseFileToOpen("찾아보기", kPictureFilter);
    // A cancelled chooser leaves the current picture untouched.
    if (path.empty())
        return;
    TCheckedPicture picture;
    // ReadMmsPicture fills picture only for the Ok case, and the refusal text may be empty, in
    // which case nothing is shown.
    if (const TPictureRead check = ReadMmsPicture(path, {imgAttach->width(), imgAttach->height()}, picture);
        check != TPictureRead::Ok) {
        // An earlier picture stays attached.
        if (const std::string refusal = MmsPictureCheckText(check, path); !refusal.empty())
            ShowMessageBox(refusal);
        return;
    }
    // The bytes checked are what is sent, and the picture drawn is the reader's: neither the file
    // nor the picture is read again.
    AttachPath = path;
    // Sent as base64 text by btnSmsSendClick through AttachData.
    AttachData = Base64Encode(picture.Bytes);
    AttachShown = std::move(picture.Shown);
    imgAttach->setPixmap(AttachedPicture(AttachShown, imgAttach->size()));
    ShowPicture(true);
    ShowMessageType();
    UpdateSendAmount();
}

void TfLMSService::DropPicture() {
    // All three attachment fields are cleared together, so ShowMessageType no longer counts a
    // picture.
    AttachPath.clear();
    AttachData.clear();
    AttachShown = {};
    ShowPicture(false);
}

void TfLMSService::btnImgDeleteClick() {
    DropPicture();
    // The type and amount are recomputed because the picture counted in both.
    ShowMessageType();
    UpdateSendAmount();
}

// Clears the parts and the picture, and resets the labels directly instead of calling
// ShowMessageType. Callers update the send amount themselves.
void TfLMSService::ClearMessage() {
    Subject.clear();
    Body.clear();
    Tail.clear();
    memDetail->clear();
    DropPicture();
    lblMsgType->setText(QStringLiteral("SMS"));
    lblByte->setText(QStringLiteral("0"));
}

void TfLMSService::btnInitializClick() {
    ClearMessage();
    UpdateSendAmount();
}

// Returns the counts, the send choice and the message to their starting state, and releases every
// recipient button with a black caption. The sender number and its verification are left as they
// are.
void TfLMSService::ResetCompose() {
    lblTransCnt->setText(QStringLiteral("0"));
    lblTransAmt->setText(QStringLiteral("0"));
    btnItem1->SetDowned(true);
    palResSetting->hide();
    ClearMessage();
    for (TvkImgButton* b : RecipientButtons()) {
        b->SetDowned(false);
        b->Captions()->GetEnableFont()->SetColor(clBlack);
        b->update();
    }
}

void TfLMSService::btnItem1Click(TvkImgButton* sender) {
    // Immediate (4001) hides the reservation panel; the other radio shows it.
    palResSetting->setVisible(sender->Tag() != 4001);
}

// ---- send --------------------------------------------------------------------------------------

void TfLMSService::btnSmsSendClick() {
    // The checks are made on the label texts as displayed (balance and count) together with the
    // sender and the body. A non-empty text is the refusal, and nothing is sent.
    if (const std::string refusal =
            SendRefusal(SenderVerified, lblCurAmt->text().toStdString(), lblTransCnt->text().toStdString(),
                        edtSenderPhone->text().toStdString(), Body);
        !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    TLmsSendInput in;
    in.UserId = UserId();
    in.ManNum = MerchantData.GetString("MANNUM");
    in.CompNo = MerchantData.GetString("COMPNO");
    in.CompIdx = MerchantData.GetString("COMPIDX");
    in.SmsUseType = SmsUseType;
    in.Subject = Subject;
    in.Body = Body;
    in.Tail = Tail;
    in.AttachPath = AttachPath;
    in.AttachData = AttachData;
    in.Count = lblTransCnt->text().toStdString();
    in.SenderPhone = edtSenderPhone->text().toStdString();
    // The reservation captions are filled in for both kinds of send; Reserved tells SendRequest
    // which one to use.
    in.Reserved = btnItem2->Downed();
    in.ResYear = btnResYear->Captions()->GetCaption();
    in.ResMonth = btnResMonth->Captions()->GetCaption();
    in.ResDay = btnResDay->Captions()->GetCaption();
    in.ResHour = btnResHour->Captions()->GetCaption();
    in.ResMinute = btnResTime->Captions()->GetCaption();
    // The clock is read at the send, not when the reservation was chosen.
    in.Now = LocalNow();
    in.Recipients = Recipients;
    const TServiceReply reply = CallService(kMessageSendService, SendRequest(in), QuietWhenEmpty());
    // An untransferred reply records no usage; a transferred failure records it without reloading.
    if (!reply.Transferred)
        return;
    if (reply.Success()) {
        ShowMessageBox("전송하였습니다.");
        // The balance is reloaded because a successful send changes it.
        LoadBalance();
    }
    SendUsageCode("31416");
}

void TfLMSService::btnServiceApplyClick() {
    // The menu button is marked downed first, then its handler runs with it as the sender, just as
    // a click would.
    btnMenu2->SetDowned(true);
    btnMenu1Click(btnMenu2);
    SendUsageCode("31436");
}

void TfLMSService::btnAmtPaymentClick() {
    // No charge products means the charge tab is not opened.
    if (!ChargeProducts) {
        ShowMessageBox("상품 목록이 없습니다.");
        return;
    }
    // The charge tab opens on its charge page.
    btnMenu4->SetDowned(true);
    btnMenu1Click(btnMenu4);
    SendUsageCode("31412");
}

} // namespace kwo
