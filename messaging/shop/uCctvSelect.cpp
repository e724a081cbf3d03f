/*
 * Builds the CCTV product selection and runs its choose-and-buy flow. The constructor lays out
 * four product buttons beside a page control: a description page with the package sample, texts,
 * price and buy button, and an options page with an eight-column grid, count arrows and a total.
 * ShowProduct is the entry point. It presses a button, switches pages, fills the description or
 * the option grid, and looks up the product by its group in the product list the holder set. The
 * grid's hidden columns hold each option's unit price, count and code, which OptionRows reads
 * back. CountAt and UpdateOptionTotal keep the counts and total in step, and Buy checks everything
 * before handing a TCctvPurchase to OnBuy.
 */
#include "messaging/shop/uCctvSelect.h"

#include "messaging/shop/PayScreenParts.h"

#include "controls/ResourceLib.h"
#include "controls/vkForm.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace kwo {

namespace {

// Radio group shared by the four product buttons, so pressing one releases the others and
// DownButton finds at most one.
constexpr int kGroup = 51;
// Button i carries tag 2001 + i (2001-2004).
constexpr int kFirstTag = 2001;
// memDetail heights: on sale the memo runs from 160 to 451 on its page; sold out it stops at 370,
// leaving room for lbl_state, which starts at 380.
constexpr int kDetailOnSale = 291;
constexpr int kDetailSoldOut = 210;
// How far the description page's left column stands off the frame's left line, as its right column
// stands off the right one.
constexpr int kFrameInset = 8;

// A label in the selection's dark ink; left and vertically centred unless told otherwise.
QLabel* Text(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
             const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    QLabel* label = MakeColorLabel(parent, name, at, pixels, bold, QColor(0x33, 0x33, 0x33), text);
    label->setAlignment(align);
    return label;
}

// Every text block of the description page is display only: read-only, 13 pixels, no frame.
QPlainTextEdit* Memo(QWidget* parent, const QString& name, const QRect& at) {
    QPlainTextEdit* memo = MakeMemo(parent, name, at, 13);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    return memo;
}

// Joins the lines with newlines, with none before the first; an empty vector leaves the memo
// empty.
void SetLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    memo->setPlainText(QString::fromStdString(text));
}

// A cell the grid has no item for reads as an empty string, so OptionRows never dereferences a
// null item.
std::string Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

} // namespace

TCctvSelection::TCctvSelection(TComponent* owner, QWidget* parent, const TCctvSelectionNames& names)
    : QWidget(parent) {
    setObjectName(QStringLiteral("CctvSelection"));
    setGeometry(0, 0, 890, 470);
    // Buttons stack 48 pixels apart, each 40 tall, so button i's top is at i * 48 (0, 48, 96,
    // 144).
    for (int i = 0; i < 4; ++i) {
        const TCctvProductKind& kind = kCctvProductKinds[size_t(i)];
        TvkImgButton* button =
            MakePictureButton(owner, this, names.ItemButton + std::to_string(i + 1),
                              QRect(0, i * 48, 180, 40), kind.ButtonPicture, kind.PayName, -13, clBlack);
        // The chosen package shows pressed, its caption white on the dark picture.
        button->ButtonImg()->SetImgDownedCode(std::string(kind.ButtonPicture) + "_on");
        button->SetGroupIndex(kGroup);
        button->SetTag(kFirstTag + i);
        button->OnClick = [this, i](TObject*) { ShowProduct(i); };
        btnItem[size_t(i)] = button;
    }

    // Page 0 is the description and page 1 the options; ShowProduct switches between them by these
    // indices.
    pgcPack = new TvkPageControl(owner, this);
    pgcPack->SetName(names.Pages);
    pgcPack->SetBounds(190, 0, 700, 470);
    pgcPack->SetShowShadow(false);
    pgcPack->TabColors()->SetTabHighlight(clWhite);
    pgcPack->TabColors()->SetTabShadow(clWhite);
    auto sheet = [&](const char* name) {
        auto* s = new TvkTabSheet(owner, pgcPack);
        s->SetName(name);
        s->BGColor()->SetColor(clWhite);
        return s;
    };
    TvkTabSheet* description = sheet("tsCCTVDesc");
    TvkTabSheet* options = sheet("tsCCTVOptions");

    imgSample = new TvkImage(owner, description);
    imgSample->SetName("imgSample");
    imgSample->SetBounds(0, 0, 300, 225);
    imgSample->SetStretch(true);
    imgSample->SetProportional(true);
    // memItems and memItemsSet sit side by side on one 150-pixel band: 300 pixels of item names,
    // then 76 of their set counts, from x 316 to 692.
    memItems = Memo(description, QStringLiteral("memItems"), QRect(316, 0, 300, 150));
    memItemsSet = Memo(description, QStringLiteral("memItemsSet"), QRect(616, 0, 76, 150));
    memDetail = Memo(description, QStringLiteral("memDetail"), QRect(316, 160, 376, kDetailOnSale));
    // The lump-sum row: caption, right-aligned amount and unit, each placed from kFrameInset so
    // they line up with the buy button below.
    Text(description, QStringLiteral("lblPackAmtCaption"), QRect(kFrameInset, 244, 60, 30), 15, true,
         QStringLiteral("일시불"));
    lblPackAmt = Text(description, QStringLiteral("lblPackAmt"), QRect(kFrameInset + 60, 244, 160, 30), 20,
                      true, {}, Qt::AlignRight | Qt::AlignVCenter);
    Text(description, QStringLiteral("lblPackAmtUnit"), QRect(kFrameInset + 224, 244, 30, 30), 15, true,
         QStringLiteral("원"));
    // Hidden until ShowCCTVDescription reads a sold-out state.
    lbl_state = MakeColorLabel(description, QStringLiteral("lbl_state"), QRect(316, 380, 376, 40), 22, true,
                               QColor(0xd9, 0x2b, 0x2b), QStringLiteral("품   절"));
    lbl_state->setAlignment(Qt::AlignCenter);
    lbl_state->hide();
    btnPackBuy = MakePictureButton(owner, description, names.PackBuy, QRect(kFrameInset, 290, 120, 35),
                                   "BT_M_P_120", "구매", -14, clWhite);
    btnPackBuy->OnClick = [this](TObject*) { Buy(); };

    // The three headings are sized to the grid columns below them: 300 over the name, 208 over the
    // count text and both arrows (74 + 70 + 64), and 178 over the amount, starting at 300 + 208 =
    // 508.
    Text(options, QStringLiteral("lblOptHead1"), QRect(0, 0, 300, 30), 13, true, QStringLiteral("구성품목"),
         Qt::AlignCenter);
    Text(options, QStringLiteral("lblOptHead2"), QRect(300, 0, 208, 30), 13, true, QStringLiteral("수량"),
         Qt::AlignCenter);
    Text(options, QStringLiteral("lblOptHead3"), QRect(508, 0, 178, 30), 13, true,
         QStringLiteral("판매가격(VAT 불포함)"), Qt::AlignCenter);
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    style.Alignments.assign(8, Qt::AlignCenter);
    // The widths add up to 878 pixels on a 696-pixel grid. The five shown columns take 686 of
    // them; unit price, count and code lie past the visible width and carry each row's data for
    // OptionRows.
    sgOptlData = MakeListGrid(options, QStringLiteral("sgOptlData"), QRect(0, 32, 696, 320),
                              {300, 74, 70, 64, 178, 64, 64, 64}, 40, style);
    sgOptlData->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Draws the skin arrow centred in an up or down cell that holds its keyword. It returns true
    // once such a cell is handled, even when the picture is empty and nothing is drawn, and false
    // for every other cell.
    sgOptlData.Painter->CustomCell = [this](QPainter& p, const QRect& cell, const QModelIndex& index) {
        const QString text = index.data().toString();
        const TPicture* arrow = index.column() == colUp && text == QLatin1String("up")       ? &ArrowUp
                                : index.column() == colDown && text == QLatin1String("down") ? &ArrowDown
                                                                                             : nullptr;
        if (!arrow)
            return false;
        if (!arrow->Empty()) {
            const QImage& image = arrow->Image();
            p.drawImage(cell.x() + (cell.width() - image.width()) / 2,
                        cell.y() + (cell.height() - image.height()) / 2, image);
        }
        return true;
    };
    // cellPressed does not say which button was pressed, so the current mouse buttons are checked:
    // only a left press counts.
    QObject::connect(sgOptlData.Grid, &QTableWidget::cellPressed, this, [this](int row, int column) {
        if (QApplication::mouseButtons() & Qt::LeftButton)
            CountAt(row, column);
    });
    Text(options, QStringLiteral("lblOptTotalCaption"), QRect(400, 362, 60, 30), 15, true,
         QStringLiteral("합계"));
    lblOptlTotalAmt = Text(options, QStringLiteral("lblOptlTotalAmt"), QRect(460, 362, 196, 30), 18, true,
                           QStringLiteral("0"), Qt::AlignRight | Qt::AlignVCenter);
    Text(options, QStringLiteral("lblOptTotalUnit"), QRect(660, 362, 30, 30), 15, true, QStringLiteral("원"));
    MakeColorLabel(options, QStringLiteral("lblOptNote"), QRect(kFrameInset, 400, 560 - kFrameInset, 20), 12,
                   false, QColor(0x5b, 0x62, 0x70),
                   QStringLiteral("* 추가 옵션의 상품을 수량을 선택한 후 결제바랍니다."));
    btnOptlPayment = MakePictureButton(owner, options, names.OptionsBuy, QRect(570, 400, 120, 35),
                                       "BT_M_P_120", "구매", -14, clWhite);
    btnOptlPayment->OnClick = [this](TObject*) { Buy(); };

    // The tabs stay hidden; pages change only through ShowProduct.
    pgcPack->HideAllTabs();
    pgcPack->SetActivePageIndex(0);
}

TCctvSelection::~TCctvSelection() = default;

void TCctvSelection::AddDescriptionNotes(const std::vector<std::string>& lines) {
    // The memo is created on the first call only; later calls just replace its lines.
    if (memDesc == nullptr) {
        // Placed on the description page at y 340, below the buy button, which ends at 325.
        memDesc = Memo(memDetail->parentWidget(), QStringLiteral("memDesc"),
                       QRect(kFrameInset, 340, 306 - kFrameInset, 110));
        // With no scroll bars and no document margin, the whole 110-pixel height is left for the
        // four lines.
        memDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memDesc->document()->setDocumentMargin(0);
        QPalette grey = memDesc->palette();
        grey.setColor(QPalette::Text, QColor(0x5b, 0x62, 0x70));
        memDesc->setPalette(grey);
    }
    SetLines(memDesc, lines);
}

// The module is kept for ShowProduct, which reloads the sample picture from it; the arrow pictures
// are loaded from it at once.
void TCctvSelection::SetSkinModule(HMODULE module) {
    Skin = module;
    LoadSkinPicture(module, "btn_up", &ArrowUp);
    LoadSkinPicture(module, "btn_down", &ArrowDown);
}

// Returns the first pressed button in order; -1 when none is down, which Buy treats as nothing to
// buy.
int TCctvSelection::DownButton() const {
    for (int i = 0; i < 4; ++i)
        if (btnItem[size_t(i)]->Downed())
            return i;
    return -1;
}

void TCctvSelection::ShowProduct(int button) {
    // Pressing the button in code keeps the radio group and DownButton in step when the holder
    // calls this directly, as the shop does with button 0.
    btnItem[size_t(button)]->SetDowned(true);
    for (TvkImgButton* b : btnItem)
        SetCaptionColour(b, b == btnItem[size_t(button)] ? clWhite : clBlack, -13);
    // Page 0 is set first so that a package button always lands on the description, even after the
    // options page was shown.
    pgcPack->SetActivePageIndex(0);
    const TCctvProductKind& kind = kCctvProductKinds[size_t(button)];
    if (button == kCctvOptionsButton) {
        pgcPack->SetActivePageIndex(1);
    } else {
        imgSample->Picture()->SetImageCode(kind.SamplePicture);
        ShowCCTVDescription(kind.Suffix);
    }
    // With no product list set, found is -1 and the message below is shown. The page and caption
    // changes above stay, but the price and grid are left as they were.
    const int found = Products ? FindProductOfGroup(*Products, kind.ProdGbn) : -1;
    if (found < 0) {
        ShowMessageBox("상품을 가져오지 못했습니다.");
        return;
    }
    const TJSONObject& product = (*Products)[size_t(found)];
    // The options product has no package price; it fills the grid and skips the sample picture and
    // price label.
    if (button == kCctvOptionsButton) {
        FillCCTVOptions(product);
        return;
    }
    // The sample picture's code changed: load it again.
    imgSample->ApplySkin(nullptr, nullptr, Skin, nullptr);
    lblPackAmt->setText(QString::fromStdString(FormatAmount(product.GetString("SEL_PKG_PRICE"))));
}

void TCctvSelection::ShowCCTVDescription(const std::string& suffix) {
    // Without a description file, an empty INI is read, so every section comes back empty.
    const TCctvDescription d = ReadCctvDescription(Description ? *Description : TMemIniFile(), suffix);
    SetLines(memItems, d.Items);
    SetLines(memItemsSet, d.ItemsSet);
    SetLines(memDetail, d.Detail);
    // A state other than these two leaves the sold-out label, memo height and buy button as the
    // previous product set them.
    if (d.State == TCctvDescription::TState::OnSale) {
        memDetail->resize(memDetail->width(), kDetailOnSale);
        lbl_state->hide();
        btnPackBuy->show();
    } else if (d.State == TCctvDescription::TState::SoldOut) {
        lbl_state->show();
        memDetail->resize(memDetail->width(), kDetailSoldOut);
        btnPackBuy->hide();
    }
}

// Rebuilds all eight cells from one option, so the shown count and amount and the hidden count
// agree after each arrow press.
void TCctvSelection::SetRow(int row, const TOptionRow& o) {
    const std::vector<std::string> cells = {
        o.Name,      OptionCountText(o.Count), "up",  "down", OptionAmountText(OptionLineAmount(o)),
        o.UnitPrice, std::to_string(o.Count),  o.Code};
    for (int c = 0; c < int(cells.size()); ++c)
        sgOptlData->setItem(row, c, new QTableWidgetItem(QString::fromStdString(cells[size_t(c)])));
}

// Each filled row starts at count 0, and its hidden count cell "0" matches the shown "0 set".
void TCctvSelection::FillCCTVOptions(const TJSONObject& product) {
    const std::vector<TOptionRow> rows = OptionRowsOf(product);
    sgOptlData->clearContents();
    sgOptlData->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // A new grid shows "0 원" whatever the unit price reads.
        const std::vector<std::string> cells = {
            rows[size_t(r)].Name, "0 set", "up", "down", "0 원", rows[size_t(r)].UnitPrice, "0",
            rows[size_t(r)].Code};
        for (int c = 0; c < int(cells.size()); ++c)
            sgOptlData->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[size_t(c)])));
    }
    // Every count is 0 again, so is the total: a total left from earlier counts would be shown and
    // paid for an order of nothing.
    UpdateOptionTotal();
}

// Rebuilds the rows from the grid's cells each time, so the grid is the only store of the counts.
// An unreadable or missing count cell gives 0 through atoi.
std::vector<TOptionRow> TCctvSelection::OptionRows() const {
    std::vector<TOptionRow> rows;
    for (int r = 0; r < sgOptlData->rowCount(); ++r)
        rows.push_back({Cell(sgOptlData, r, colName), Cell(sgOptlData, r, colUnitPrice),
                        Cell(sgOptlData, r, colCode), std::atoi(Cell(sgOptlData, r, colCount).c_str())});
    return rows;
}

void TCctvSelection::UpdateOptionTotal() {
    lblOptlTotalAmt->setText(QString::fromStdString(FormatAmount(CurrencyText(OptionTotal(OptionRows())))));
}

void TCctvSelection::CountAt(int row, int column) {
    // Ignores presses outside the rows and on any column but the two arrows.
    if (row < 0 || row >= sgOptlData->rowCount() || (column != colUp && column != colDown))
        return;
    TOptionRow option = OptionRows()[size_t(row)];
    // A down press at 0 changes nothing, so neither the row nor the total is redrawn.
    if (column == colDown && option.Count == 0)
        return;
    option.Count = StepOptionCount(option.Count, column == colUp ? 1 : -1);
    SetRow(row, option);
    UpdateOptionTotal();
}

// Order of checks: the holder's check, the product list, a pressed button, a non-zero options
// total, then the product's place in the list. Only when all pass is OnBuy called.
void TCctvSelection::Buy() {
    // The holder's own check comes first: a reply that arrived without any key is not "no reply".
    if (BeforeBuy && !BeforeBuy())
        return;
    if (!Products) {
        ShowMessageBox("구매 목록을 가져오지 못하였습니다. 잠시 후 다시 실행해 주시길 바랍니다.");
        // The holder decides what a missing reply hides; the selection only reports it.
        if (OnNoReply)
            OnNoReply();
        return;
    }
    const int button = DownButton();
    if (button < 0)
        return;
    TCctvPurchase purchase;
    purchase.Button = button;
    // The package amount is the price label's text as ShowProduct formatted it, with the unit and
    // VAT note added.
    purchase.Amount = lblPackAmt->text().toStdString() + " 원 (VAT 별도)";
    if (button == kCctvOptionsButton) {
        const std::string total = lblOptlTotalAmt->text().toStdString();
        // Compares the shown total text with "0", the label's initial text, so an options order
        // with nothing counted is refused before any payment starts.
        if (total == "0") {
            ShowMessageBox("옵션 상품을 선택하여 주십시오");
            return;
        }
        purchase.Amount = total + " 원 (VAT 별도)";
        purchase.Options = OptionRows();
    }
    purchase.Name = kCctvProductKinds[size_t(button)].PayName;
    // Pay for the product whose price was shown, found by its group as the button found it.
    purchase.ProductIndex = FindProductOfGroup(*Products, kCctvProductKinds[size_t(button)].ProdGbn);
    if (purchase.ProductIndex < 0) {
        ShowMessageBox("상품을 가져오지 못했습니다.");
        return;
    }
    // With no OnBuy handler, the checks run and nothing else happens.
    if (OnBuy)
        OnBuy(purchase);
}

} // namespace kwo
