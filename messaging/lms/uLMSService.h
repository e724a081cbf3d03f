#pragma once
// The merchant's bulk text-messaging screen: four picture-button tabs over the page control
// pgcMain (a guide, composing and sending, customer groups and customers, charging and the
// histories). This unit holds the screen as a whole and the recipients of the compose tab; the rest
// of the compose tab is in uLMSService.Send.cpp, the groups-and-customers tab in
// uLMSService.Customers.cpp and the charge tab in uLMSService.Charge.cpp.
#include "controls/PagedList.h"
#include "controls/vkDatePickers.h"
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Picture.h"
#include "messaging/shop/uProductList.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace kwo {

class TDatePicker;
class TvkImgButton;
class TvkPageControl;
class TvkPopupGrid;
class TvkTabSheet;
class TLmsGrid;
class TPagePanel;

class TfLMSService : public TvkScreen {
public:
    // The merchant data comes from the main window when that is the owner (tests set it).
    TfLMSService(TComponent* AOwner, QWidget* AParent);
    ~TfLMSService() override;

    // ---- the screen --------------------------------------------------------------------------
    QLabel* lblSubTitle = nullptr; // "마케팅 서비스" beside the caption "가맹점 LMS"
    TvkImgButton* btnMenu1 = nullptr;
    TvkImgButton* btnMenu2 = nullptr;
    TvkImgButton* btnMenu3 = nullptr;
    TvkImgButton* btnMenu4 = nullptr;
    TvkPageControl* pgcMain = nullptr;
    TvkTabSheet* tabGuide = nullptr;
    TvkImgButton* btnServiceApply = nullptr; // the guide's "서비스 신청"
    TvkTabSheet* tabSend = nullptr;
    TvkTabSheet* tabCustomer = nullptr;
    TvkTabSheet* tabCharge = nullptr;

    // The tab buttons' action, by the sender's Tag (1001..1004).
    void btnMenu1Click(TvkImgButton* sender);

    // ---- compose tab: the recipients ---------------------------------------------------------
    TvkImgButton* btnGroupList = nullptr;  // "그룹 전송", Tag 2001
    TvkImgButton* btnSelectList = nullptr; // "선택 전송", Tag 2002
    TvkImgButton* btnOneList = nullptr;    // "일회성 전송", Tag 2003
    TvkImgButton* btnTransMod = nullptr;   // "수정"
    QLabel* lblTransCnt = nullptr;
    QLabel* lblTransAmt = nullptr;
    QLabel* lblMsgType = nullptr;

    // The phone numbers of the next send, as the picker returned them.
    std::vector<std::string> Recipients;
    // The groups chosen in the group picker, by GROUP_NO, so a later "수정" finds the same groups
    // again whatever was added or deleted in between.
    std::vector<std::string> RecipientGroupRows;
    // 0 none yet, 1 group picker, 2 customer picker, 3 typed numbers.
    int RecipientSource = 0;
    // Unit costs per message type (from the balance reply).
    TCurrency SmsCost = 0, LmsCost = 0, MmsCost = 0;

    void btnGroupListClick();
    void btnSelectListClick();
    void btnOneListClick();
    void btnTransModClick();
    // Mode 0 a new choice, 1 a change of the last one.
    void ChooseGroupRecipients(int mode);
    void ChooseSelectedRecipients(int mode);
    void ChooseTypedRecipients(int mode);
    void UpdateSendAmount();

    // ---- compose tab: balance, sender, message and send (uLMSService.Send.cpp) -----------------
    QLabel* lblDescNm = nullptr;
    QLabel* lblCurAmt = nullptr;
    QLabel* lblDesc = nullptr; // hidden: the unit costs
    QLineEdit* edtSenderPhone = nullptr;
    TvkImgButton* btnAgree = nullptr;
    QLabel* lblSendNumRegYn = nullptr;
    TvkImgButton* btnItem1 = nullptr; // "즉시 전송", Tag 4001
    TvkImgButton* btnItem2 = nullptr; // "예약 전송", Tag 4002
    QWidget* palResSetting = nullptr;
    std::unique_ptr<TDatePicker> ResDate; // btnResYear, btnResMonth, btnResDay
    TvkPopupGrid* btnResYear = nullptr;
    TvkPopupGrid* btnResMonth = nullptr;
    TvkPopupGrid* btnResDay = nullptr;
    TvkPopupGrid* btnResHour = nullptr;
    TvkPopupGrid* btnResTime = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QLabel* lblByte = nullptr;
    QLabel* lblPictureNote = nullptr;
    QLabel* imgAttach = nullptr;
    TvkImgButton* btnImgDelete = nullptr;
    TvkImgButton* btnSmsMake = nullptr;
    TvkImgButton* btnFileAdd = nullptr;
    TvkImgButton* btnInitializ = nullptr;
    TvkImgButton* btnPreview = nullptr;
    TvkImgButton* btnAmtPayment = nullptr;
    TvkImgButton* btnSmsSend = nullptr;

    bool SenderVerified = false;
    std::string Subject, Body, Tail; // Body with CR LF line breaks
    std::string AttachPath, AttachData;
    // The attached picture as the picture reader drew it for imgAttach; the preview draws it too.
    TShownPicture AttachShown;

    void LoadBalance();
    // 1 when the server knows the number as a verified sender, else 0.
    int CheckSenderNumber();
    void btnAgreeClick();
    void EditContent(int mode);
    void btnSmsMakeClick();
    void btnPreviewClick();
    void btnFileAddClick();
    void btnImgDeleteClick();
    void btnInitializClick();
    void ResetCompose();
    void btnItem1Click(TvkImgButton* sender);
    void btnSmsSendClick();
    void btnServiceApplyClick();
    void btnAmtPaymentClick();

    // ---- tab 3: groups and customers ---------------------------------------------------------
    QLabel* lblShopNm = nullptr;
    QLabel* lblGroupTotal = nullptr;
    QLabel* lblCustomTotal = nullptr;
    TvkImgButton* btnGroupItem1 = nullptr; // "그룹 등록", Tag 2001
    TvkImgButton* btnGroupItem2 = nullptr; // "고객 등록", Tag 2002
    TvkPageControl* pgcCustomAdd = nullptr;
    QLineEdit* edtGroupNm = nullptr;
    TvkImgButton* btnGroupAdd = nullptr;
    TvkPopupGrid* popGroupList = nullptr;
    QLineEdit* edtPhoneNum = nullptr;
    QLineEdit* edtMemo = nullptr;
    TvkImgButton* btnCustomAdd = nullptr;
    TLmsGrid* sgCustomList1 = nullptr;
    QWidget* pnlGroupNoData = nullptr;
    TvkImgButton* btnGroupMod = nullptr;
    TLmsGrid* sgCustomList2 = nullptr;
    QWidget* pnlCustomNoData = nullptr;
    TvkImgButton* btnCustomMod = nullptr;
    TvkImgButton* btnExcelDown = nullptr;
    TvkImgButton* btnExcelAdd = nullptr;

    // Parallel to popGroupList's items: "-1" for "선택하세요", then every group's GROUP_NO.
    std::vector<std::string> GroupNumbers;
    std::string CurrentGroupNo, CurrentGroupName;

    void LoadGroups();
    void LoadGroupCustomers(const std::string& groupNo, const std::string& groupName);
    void DeleteGroup(const std::string& groupNo);
    void DeleteCustomer(const std::string& seqNo);
    void btnGroupItem1Click(TvkImgButton* sender);
    void btnGroupAddClick();
    void btnCustomAddClick();
    void btnGroupModClick();
    void btnCustomModClick();
    void btnExcelDownClick();
    void btnExcelAddClick();
    void sgCustomList1SelectCell(int row, int column);
    void sgCustomList1MouseDown(int row, int column);
    void sgCustomList2SelectCell(int row, int column);
    void sgCustomList2MouseDown(int row, int column);

    // ---- tab 4: charge and histories (uLMSService.Charge.cpp) --------------------------------
    // The balance reply's SMS_USE_TYPE: "1" (the merchant may charge) until a reply says otherwise.
    std::string SmsUseType = "1";
    // The charge products of the last product-list reply; absent keeps tab 4 closed.
    std::optional<std::vector<TJSONObject>> ChargeProducts;

    TvkImgButton* btnSubMenu1 = nullptr;  // "요금 충전", Tag 2001
    TvkImgButton* btnSubMenu2 = nullptr;  // "전송 내역", Tag 2002
    TvkImgButton* btnSubMenu3 = nullptr;  // "결제 내역", Tag 2003
    TvkImgButton* btnSubMenu4 = nullptr;  // "일별 집계", Tag 2004
    TvkPageControl* pgcSubItem = nullptr; // charge, send history, payments, daily totals, result
    QWidget* palNoData = nullptr;         // one panel over whichever history grid is shown
    // Charge page.
    QLabel* lblCompNm = nullptr;
    TvkPopupGrid* popPhoneNum1 = nullptr;
    QLineEdit* edtPhoneNum2 = nullptr;
    QLineEdit* edtPhoneNum3 = nullptr;
    QLineEdit* edtUserEmail = nullptr;
    TvkImgButton* btnPayGbn1 = nullptr;         // "휴대폰"
    TvkImgButton* btnPayGbn2 = nullptr;         // "신용카드"
    std::array<TvkImgButton*, 12> btnPayItem{}; // Tag 2001..2012
    TvkImgButton* btnPayment = nullptr;
    // Result page.
    QLabel* lblPayAmt = nullptr;
    QLabel* lblPayType = nullptr;
    TvkImgButton* btnPayConfirm = nullptr;
    // Send history.
    TvkPopupGrid* popSendType = nullptr;
    TvkPopupGrid* popSendResult = nullptr;
    std::unique_ptr<TDateRangePickers> SendPeriod; // btnStYear1.. btnEnDay1
    TvkImgButton* btnSearch = nullptr;
    QTableWidget* sgSearchItem1 = nullptr;
    TPagePanel* SendHistoryPager = nullptr;
    // Payment history.
    TvkPopupGrid* popPayGbn = nullptr;
    std::unique_ptr<TDateRangePickers> PaymentPeriod; // btnStYear2.. btnEnDay2
    TvkImgButton* btnSearch2 = nullptr;
    QLabel* lblTranAmt = nullptr;
    QLabel* lblTaxAmt = nullptr;
    QLabel* lblTotalAmt = nullptr;
    QTableWidget* sgSearchItem2 = nullptr;
    TPagePanel* PaymentHistoryPager = nullptr;
    // Daily totals.
    TvkPopupGrid* btnStYear3 = nullptr;
    TvkPopupGrid* btnStMonth3 = nullptr;
    TvkImgButton* btnSearch3 = nullptr;
    QTableWidget* sgTotalTrans1 = nullptr;
    TPagePanel* DailyTotalsPager = nullptr;

    // Items "01" to the month's last day; a caption past it becomes the last day.
    void FillDayList(int year, int month, TvkPopupGrid* picker);
    void btnSubMenu1Click(TvkImgButton* sender);
    void LoadChargeItems();
    void btnPayItem1Click(TvkImgButton* sender);
    void btnPaymentClick();
    void btnPayConfirmClick();
    void SearchSendHistory(int page);
    void SearchPaymentHistory(int page);
    void SearchMonthlyTotals(int page);
    void CancelPayment(const std::string& orderId);
    void btnSearchClick();
    void btnSearch2Click();
    void btnSearch3Click();
    void sgSearchItem1MouseDown(int row, int column);
    void sgSearchItem2MouseDown(int row, int column);
    // Shows the text of a sent message (its lines ending in CR LF), view only.
    void ShowSentMessage(const std::string& body);

    // The merchant data the screen reads (from the main window when it is made).
    TJSONObject MerchantData;
    const TPicture& DeletePicture() const { return FDeletePicture; }

protected:
    void DoShow() override;

private:
    void BuildSendPage();
    void ShowComposeStart();
    void SetUpReservation();
    void ShowMessageType();
    void ShowPicture(bool shown);
    // No picture attached any more.
    void DropPicture();
    void ClearMessage();
    void BuildCustomerPage();
    void ShowCustomerNoData();
    void BuildChargePage();
    void ShowChargePage();
    void SetUpChargeDates();
    std::string UserId() const;
    std::vector<TvkImgButton*> RecipientButtons() const;
    void MarkRecipientButton(TvkImgButton* chosen);
    void TakeRecipients(int source, const std::vector<std::string>& numbers);

    TPicture FDeletePicture;
    // Tab 4's grid pictures: the view button, and the three cancel states.
    TPicture FViewPicture;
    std::array<TPicture, 3> FCancelPictures;
    std::unique_ptr<TPagedList> FSendHistory, FPaymentHistory, FDailyTotals;
};

} // namespace kwo
