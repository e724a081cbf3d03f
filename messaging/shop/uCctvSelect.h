#pragma once
// The CCTV product selection, one widget placed by the shop's CCTV tab and by the CCTV screen's
// purchase page: four product buttons (three packages and the options product) beside a page control
// with the package description from INI\CCTVDesc.ini and the option grid with its count arrows and
// running total. Its buy buttons hand the chosen product to the holder, which shows its payment page.
//
//     auto* cctv = new TCctvSelection(this, page, {"btnCCTVItem", "pgcCCTVPack", "btnCCTVPackBuy",
//                                                  "btnCCTVOptlPayment"});
//     cctv->OnBuy = [this](const TCctvPurchase& p) { lblCCTVPayItemNm->setText(...); };
//     cctv->SetProducts(&products);   // after each product-list reply
//     cctv->ShowProduct(0);           // the first button's action
#include "messaging/shop/uProductList.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace kwo {

// The component names each holder gives the selection's controls.
struct TCctvSelectionNames {
    std::string ItemButton = "btnItem"; // + 1..4
    std::string Pages = "pgcPack";
    std::string PackBuy = "btnPackBuy";
    std::string OptionsBuy = "btnOptlPayment";
};

// What the buy buttons hand over: the product the holder pays for.
struct TCctvPurchase {
    int Button = 0;                  // 0-3: the product button that is down
    int ProductIndex = -1;           // that product's place in the product list
    std::string Name;                // "보급형 패키지" .. "옵션 상품"
    std::string Amount;              // "150,000 원 (VAT 별도)"
    std::vector<TOptionRow> Options; // the counted option rows (options product)
};

class TCctvSelection : public QWidget {
public:
    // The option grid's columns.
    enum TColumn { colName, colCountText, colUp, colDown, colAmount, colUnitPrice, colCount, colCode };

    // Its controls are owned by `owner` (the holder's form), so the holder's skin reaches them.
    TCctvSelection(TComponent* owner, QWidget* parent, const TCctvSelectionNames& names = {});
    ~TCctvSelection() override;

    std::array<TvkImgButton*, 4> btnItem{};
    TvkPageControl* pgcPack = nullptr;
    // Description page.
    TvkImage* imgSample = nullptr;
    QPlainTextEdit* memItems = nullptr;
    QPlainTextEdit* memItemsSet = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QLabel* lblPackAmt = nullptr;
    QLabel* lbl_state = nullptr;
    TvkImgButton* btnPackBuy = nullptr;
    // A holder's own notes on the description page, under the buy button (see AddDescriptionNotes).
    QPlainTextEdit* memDesc = nullptr;
    // Options page.
    TListGrid sgOptlData;
    QLabel* lblOptlTotalAmt = nullptr;
    TvkImgButton* btnOptlPayment = nullptr;

    // The product list of the last reply (the holder keeps it); nullptr while none was received.
    void SetProducts(const std::vector<TJSONObject>* products) { Products = products; }
    // The description file; read, never written.
    void SetDescriptionFile(std::shared_ptr<const TMemIniFile> ini) { Description = std::move(ini); }
    // The skin the arrows and the sample picture come from.
    void SetSkinModule(HMODULE module);
    // Fixed notes that every package's description shows, one a line, in memDesc (made on the first
    // call): the room under the price and the buy button holds four lines of some 36 characters.
    void AddDescriptionNotes(const std::vector<std::string>& lines);

    // The product button action for button 0-3.
    void ShowProduct(int button);
    void ShowCCTVDescription(const std::string& suffix);
    void FillCCTVOptions(const TJSONObject& product);
    void UpdateOptionTotal();
    // A left press on an option cell: the arrows count.
    void CountAt(int row, int column);
    // The buy buttons.
    void Buy();
    // The product button that is down, or -1.
    int DownButton() const;
    // The option rows as the grid holds them.
    std::vector<TOptionRow> OptionRows() const;

    // Checks the holder makes before anything else of a purchase (the shop refuses a product reply
    // that came without any key); false stops.
    std::function<bool()> BeforeBuy;
    // Called with what is bought once the checks passed.
    std::function<void(const TCctvPurchase&)> OnBuy;
    // Called when no product reply was received (the shop hides the page control).
    std::function<void()> OnNoReply;

private:
    void SetRow(int row, const TOptionRow& option);

    const std::vector<TJSONObject>* Products = nullptr;
    std::shared_ptr<const TMemIniFile> Description;
    HMODULE Skin = nullptr;
    TPicture ArrowUp, ArrowDown;
};

} // namespace kwo
