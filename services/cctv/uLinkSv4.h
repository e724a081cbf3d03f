#pragma once
// The merchant's CCTV screen: four tabs over pgcMain, the introduction picture (0), buying CCTV
// packages and options with the purchase history (1), the recorders registered with the server and
// the per-POS camera assignments of CCTV.ini (2), and viewing (3, its own unit uLinkSv4.View). The
// menus open it by name over the backdrop.
#include "services/cctv/CctvScreenIds.h"
#include "services/cctv/uLinkSv4.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.IniFiles.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"
#include "messaging/payment/uCouponModel.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;

namespace kwo {

class TCctvSelection;
class TLinkSv4View;
class TPagePanel;
class TPagedList;

class TFLinkSv4 : public TvkScreen {
public:
    // The pages of pgcMain and of the purchase tab's pgcPaymentMain.
    enum TPage { pgIntro, pgPurchase, pgSettings, pgView };
    enum TPurchasePage { ppSelect, ppPayment, ppResult, ppHistory };

    TFLinkSv4(TComponent* AOwner, QWidget* AParent, const TLinkSv4Args& args = {});
    ~TFLinkSv4() override;

    // Header and tabs.
    QLabel* lblSubTitle = nullptr;
    std::array<TvkImgButton*, 4> btnMenu{};
    TvkPageControl* pgcMain = nullptr;
    std::array<TvkTabSheet*, 4> tsMain{};
    TvkImage* imgIntro = nullptr;

    // Purchase tab.
    TvkImgButton* btnCCTVPayment = nullptr;
    TvkImgButton* btnPaymentList = nullptr;
    TvkPageControl* pgcPaymentMain = nullptr;
    TCctvSelection* Selection = nullptr;
    QLabel* lblCompNm = nullptr;
    TvkPopupGrid* popPhoneNum1 = nullptr;
    QLineEdit* edtPhoneNum2 = nullptr;
    QLineEdit* edtPhoneNum3 = nullptr;
    QLineEdit* edtUserEmail = nullptr;
    QLabel* lblPayItemNm = nullptr;
    QLabel* lblPayItemAmt = nullptr;
    TvkImgButton* btnPayGbn1 = nullptr;
    TvkImgButton* btnPayGbn2 = nullptr;
    TvkImgButton* btnPayGbn3 = nullptr;
    TvkImgButton* btnCouponMgr = nullptr;
    TvkImgButton* btnPayment = nullptr;
    std::array<QLabel*, 3> lblResult{}; // "결제가" "완료" "되었습니다."
    QLabel* lblResultInstallTel = nullptr;
    std::array<QLabel*, 3> lblResultDesc{};
    std::array<QLabel*, 3> lblResultValue{};
    TvkImgButton* btnPayConfirm = nullptr;
    TListGrid sgSearchItem1;
    QFrame* palNoData = nullptr;
    TPagePanel* HistoryPager = nullptr;
    QLabel* lblHistoryInstallTel = nullptr;

    // Settings tab.
    TvkImgButton* btnEquipment = nullptr;
    TvkImgButton* btnPosSetting = nullptr;
    TvkPageControl* pgcSetting = nullptr;
    QLineEdit* edtEquipmentNo = nullptr;
    TvkPopupGrid* popEquipmentGbn = nullptr;
    QLineEdit* edtEquipmentSerialNo = nullptr;
    QFrame* palIPInput = nullptr;
    QLineEdit* edtEquipmentIP = nullptr;
    QLineEdit* edtEquipmentPort = nullptr;
    QLineEdit* edtEquipmentID = nullptr;
    QLineEdit* edtEquipmentPassword = nullptr;
    TvkImgButton* btnRegisterEquipment = nullptr;
    TvkImgButton* btnModifyEquipment = nullptr;
    TvkImgButton* btnDeleteEquipment = nullptr;
    TvkImgButton* btnSettingSave = nullptr;
    TListGrid sgEquipment;
    QFrame* pnlNoneEquipments = nullptr;
    TvkPopupGrid* popVecNum = nullptr;
    QLineEdit* edtPosNumber = nullptr;
    QLineEdit* edtChannelNumber = nullptr;
    QLineEdit* edtCameraNumber = nullptr;
    TvkImgButton* btnSavePos = nullptr;
    TvkImgButton* btnRemovePos = nullptr;
    TListGrid sgPosSettings;
    QFrame* pnlNoneCCTVSetting = nullptr;

    // The view tab's own part.
    TLinkSv4View& View() { return *FView; }

    // What the screen keeps.
    const TJSONObject& Merchant() const { return FMerchant; }
    const std::optional<std::vector<TJSONObject>>& Products() const { return FProducts; }
    const std::optional<TServiceReply>& HistoryReply() const { return FHistoryReply; }

    // Tabs and sub-tabs.
    void btnMenu1Click(int tag);
    void btnCCTVPaymentClick();
    void btnPaymentListClick();
    // The merchant's grade on the four controls it decides.
    void ApplyGrade();

    // Purchase tab.
    void LoadProducts();
    void btnPaymentClick();
    void btnCouponMgrClick();
    void PayByCoupon();
    void SubmitCouponPayment(const TCouponChoice& coupon);
    void btnPayConfirmClick();
    void LoadPurchaseHistory(int page);
    void sgSearchItem1SelectCell(int row);

    // Settings tab.
    void btnEquipmentClick();
    void btnPosSettingClick();
    // The split dialog, also the view tab's "CCTV 화면설정".
    void btnSettingClick();
    void LoadRecorders();
    void ClearRecorderGrid();
    void sgEquipmentSelectCell(int row);
    void popEquipmentGbnSelectValue(int index);
    void btnRegisterEquipmentClick();
    void btnModifyEquipmentClick();
    void btnDeleteEquipmentClick();
    void RegisterRecorder(const TRecorderFields& fields);
    void ModifyRecorder(const TRecorderFields& fields);
    void DeleteRecorder(const std::string& recorderNo);
    void LoadPosSettings();
    void sgPosSettingsSelectCell(int row);
    void btnSavePosClick();
    void btnRemovePosClick();
    // The recorders the grid shows (the passwords only here, never in a cell).
    const std::vector<TRecorderRow>& Recorders() const { return FRecorders; }
    // The grid row whose mark is "1", or -1.
    int SelectedRecorder() const;
    bool IpMode() const;

protected:
    void DoShow() override;

private:
    void BuildPurchase(QWidget* page);
    void BuildPaymentPage(QWidget* page);
    void BuildResultPage(QWidget* page);
    void BuildHistoryPage(QWidget* page);
    void BuildSettings(QWidget* page);
    void BuildRecorderPage(QWidget* page);
    void BuildPosPage(QWidget* page);
    void SendCode(const std::string& code);
    std::string UserId() const;
    std::string MerchantString(const std::string& key) const;
    std::string Phone() const;
    void ShowResultSentence();
    void FillRecorderGrid();
    void ClearRecorderFields(bool all);

    TJSONObject FMerchant;
    std::optional<TServiceReply> FProductReply;
    std::optional<std::vector<TJSONObject>> FProducts;
    std::optional<TServiceReply> FHistoryReply;
    std::unique_ptr<TPagedList> FHistory;
    std::vector<TPurchaseRow> FHistoryRows;
    std::vector<TRecorderRow> FRecorders;
    std::vector<std::string> FRecorderMarks;
    std::vector<std::string> FPosMarks;
    std::shared_ptr<const TMemIniFile> FDescription;
    std::unique_ptr<TLinkSv4View> FView;
    // The view tab reports its usage codes and reads the merchant data as the screen does.
    friend class TLinkSv4View;
};

} // namespace kwo
