/*
 * Builds the body both address search screens share and runs the search. The constructor makes the
 * header, two radio tabs, the search field and button, a dark column header and a hidden result
 * panel holding the grid and page bar. Subclasses supply the request body and the per-kind texts.
 * The button or Enter sends the request through Call, keeps an accepted reply in Held and shows
 * page 0, and the page bar shows the other pages. Clicking a row fills Chosen and ends with modal
 * result 1, or hides the screen when it is not modal.
 */
#include "shell/account/AddressSearchBase.h"

#include "controls/PagePanel.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kwo {
namespace {

// The result panel holds the 260-high grid and, below it at 270, the page bar.
constexpr int kRowHeight = 30;
constexpr int kResultsHeight = 310;

} // namespace

TAddressSearchBase::TAddressSearchBase(TComponent* AOwner, QWidget* AParent, const char* name, QSize size,
                                       int searchTop, int searchLeft, int resultsTop,
                                       std::vector<int> columnWidths)
    : TvkScreen(AOwner, AParent, name, size) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("주소 검색"));
    // The header's close button is kept under the name vkImgButton4.
    vkImgButton4 = btnClose;
    vkImgButton4->SetName("vkImgButton4");

    // Both tabs share group 1001 as radio buttons, so pressing one releases the other. A click
    // recolours both captions and tells the subclass the kind, with tag 2001 meaning road.
    auto kind = [this](const char* n, int left, int tag, const char* caption) {
        TvkImgButton* b = MakePictureButton(this, this, n, QRect(left, 70, 120, 35), "tab_off", caption, -14,
                                            TColor(0x333333));
        b->ButtonImg()->SetImgDownedCode("tab_on");
        b->SetButtonType(TButtonType::btRadio);
        b->SetGroupIndex(1001);
        b->SetTag(tag);
        b->OnClick = [this, b](TObject*) {
            ColourKindCaptions();
            ShowKindTexts(b->Tag() == 2001);
        };
        return b;
    };
    btnAddr1 = kind("btnAddr1", 24, 2001, "도로명주소");
    btnAddr2 = kind("btnAddr2", 144, 2002, "");
    // The road tab starts down, so ByRoad is true until the second tab is pressed.
    btnAddr1->SetDowned(true);

    lblAddrExt1 = MakeFormLabel(this, QStringLiteral("lblAddrExt1"), QRect(24, 116, 600, 20), 13, true);
    lblAddrExt2 = MakeColorLabel(this, QStringLiteral("lblAddrExt2"), QRect(24, 138, 600, 20), 12, false,
                                 QColor(0x77, 0x77, 0x77));

    // The field ends at 524, 12 px before the button at 536; a searchLeft of 24 gives a width of
    // 500.
    edtAddr =
        MakeLineEdit(this, QStringLiteral("edtAddr"), QRect(searchLeft, searchTop, 524 - searchLeft, 32));
    btnAddrSearch = MakePictureButton(this, this, "btnAddrSearch", QRect(536, searchTop + 2, 85, 27),
                                      "BT_S_N_85", "검색", -13, TColor(0x333333));
    btnAddrSearch->OnClick = [this](TObject*) { btnAddrSearchClick(); };
    // Enter in the field takes the same path as the button, including the empty-text warning.
    connect(edtAddr, &QLineEdit::returnPressed, this, [this] { btnAddrSearchClick(); });

    auto* head = new QFrame(this);
    head->setObjectName(QStringLiteral("palAddrHead"));
    head->setGeometry(14, resultsTop, 620, 30);
    head->setStyleSheet(QStringLiteral("#palAddrHead { background: #666666; }"));
    MakeColorLabel(head, {}, QRect(20, 0, 100, 30), 13, true, Qt::white, QStringLiteral("우편번호"));
    MakeColorLabel(head, {}, QRect(142, 0, 100, 30), 13, true, Qt::white, QStringLiteral("주소"));

    palAddrData = new QFrame(this);
    palAddrData->setObjectName(QStringLiteral("palAddrData"));
    palAddrData->setGeometry(14, resultsTop + 30, 620, kResultsHeight);
    FillBackground(palAddrData, Qt::white);
    TCellStyle style;
    style.SelectedBackground = QColor(0xF7, 0xF9, 0xF8);
    style.TextTop = 4;
    TListGrid grid = MakeListGrid(palAddrData, QStringLiteral("sgAddressData"), QRect(0, 0, 620, 260),
                                  columnWidths, kRowHeight, style, 13);
    sgAddressData = grid;
    sgAddressData->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Only the row is used; a click in either column chooses it.
    connect(sgAddressData, &QTableWidget::cellClicked, this, [this](int row, int) { ChooseRow(row); });

    PagePanel = new TPagePanel(this, palAddrData);
    PagePanel->SetName("PagePanel");
    PagePanel->SetPageCount(5);
    PagePanel->SetTop(270);
    PagePanel->PageMoveClick = [this](TObject*, int page) {
        // The page bar counts from 1 and ShowAddressPage from 0. An exception thrown while showing
        // the page goes to a message box instead of leaving the handler.
        CatchToMessageBox([&] { ShowAddressPage(page - 1); });
    };
    // Stays hidden until a reply with rows is shown.
    palAddrData->hide();
}

// Each time the screen shows, the captions and kind texts are brought back in line with whichever
// tab is down.
void TAddressSearchBase::DoShow() {
    TvkScreen::DoShow();
    ColourKindCaptions();
    ShowKindTexts(ByRoad());
}

void TAddressSearchBase::ColourKindCaptions() {
    // The chosen kind's tab is dark: its word turns white.
    for (TvkImgButton* b : {btnAddr1, btnAddr2}) {
        b->Captions()->GetEnableFont()->SetColor(b->Downed() ? clWhite : TColor(0x333333));
        b->update();
    }
}

bool TAddressSearchBase::ByRoad() const {
    // Road is taken as "second tab not down", so it is also true if neither tab is down.
    return !btnAddr2->Downed();
}

void TAddressSearchBase::btnAddrSearchClick() {
    // Only an empty field stops the search; text made of spaces is sent.
    if (edtAddr->text().isEmpty()) {
        ShowMessageBox("검색어를 입력하여 주십시요.");
        return;
    }
    const TServiceReply reply = Call(kAddressSearchService, SearchRequest(), {});
    if (!reply.Transferred)
        return; // the rows shown before stay
    // Once a reply has arrived the old rows are hidden; the panel comes back only if Take accepts
    // the reply and ShowAddressPage finds rows.
    palAddrData->hide();
    if (Held.Take(reply))
        ShowAddressPage(0);
}

void TAddressSearchBase::ShowAddressPage(int n) {
    // The grid is cleared first, so an empty hold leaves no stale rows behind.
    sgAddressData->setRowCount(0);
    if (Held.Count() == 0)
        return;
    // The total is set again on every page shown, so it follows the current reply.
    PagePanel->SetTotalPage(Held.TotalPages());
    palAddrData->show();
    std::vector<std::vector<std::string>> rows;
    for (const TAddressRow& row : Held.Page(n))
        rows.push_back({row.ZipCode, row.Address});
    FillListGrid(sgAddressData, rows);
}

void TAddressSearchBase::ChooseRow(int row) {
    // Clicks outside the current rows are ignored.
    if (row < 0 || row >= sgAddressData->rowCount())
        return;
    auto cell = [&](int column) {
        const QTableWidgetItem* item = sgAddressData->item(row, column);
        // A missing cell reads as an empty string, not a crash.
        return item ? item->text().toStdString() : std::string();
    };
    Chosen.ZipCode = cell(0);
    Chosen.Address = cell(1);
    // "2" for a road address and "1" for a parcel address while the tabs decide; empty when the
    // screen gives no type.
    Chosen.AddressType = GivesAddressType ? (ByRoad() ? "2" : "1") : "";
    // The result is set before hiding, so an opener that checks it after the screen closes sees 1.
    SetModalResult(1);
    if (!IsModal())
        hide();
}

} // namespace kwo
