/*
 * Builds the deposit-reconciliation account screen and drives its exchange with the account host.
 * Each DoShow clears everything and calls RequestUserAuth, which fills Banks, Merchants and the
 * two pickers, then calls RequestAccountList, which fills Accounts and the grid. Accounts matches
 * the grid row for row. FRow is the selected row, which SelectRow copies into the input area; the
 * only unsaved row is the one 신규 adds and 취소 removes. A save reads the input area, checks it in
 * the model, posts it and reloads the list on success, while SetEntryMode unlocks the merchant,
 * bank and account boxes only for the unsaved row.
 */
#include "shell/account/UBankCNum.h"

#include "shell/account/AccountInputs.h"

#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <algorithm>

namespace kwo {

namespace {

// The grid is sized to show 12 rows of this height plus 2 pixels; more rows scroll.
constexpr int kRowHeight = 25;
// The cell painter uses kSelectedCell for the row in FRow, kOddRow for other odd-indexed rows and
// white for the rest.
const QColor kOddRow(0xE0, 0xF1, 0xED);
const QColor kSelectedCell(0xFF, 0xFF, 0x80);

// Every line edit of the input area is made here, so all of them show centred text.
QLineEdit* Edit(QWidget* parent, const char* name, QRect place, int maxLength, bool password = false) {
    QLineEdit* edit = MakeLineEdit(parent, QString::fromUtf8(name), place, maxLength, password, 13);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

void Caption(QWidget* parent, const char* text, QRect place) {
    MakeColorLabel(parent, {}, place, 13, true, QColor(0x44, 0x44, 0x44), QString::fromUtf8(text));
}

} // namespace

TFBankCNum::TFBankCNum(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fBankCNum", {960, 719}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("입금대사계좌등록"));

    // The input area: two columns of captioned boxes.
    Caption(this, "가맹점", QRect(40, 74, 110, 27));
    Cb_ComIdx = MakeDropDown(this, this, "Cb_ComIdx", QRect(160, 74, 270, 27));
    Caption(this, "은행", QRect(480, 74, 130, 27));
    Cb_Bank = MakeDropDown(this, this, "Cb_Bank", QRect(620, 74, 270, 27));
    // Choosing a bank (the picker shows it) applies its TYPE; choosing a merchant only shows it.
    Cb_Bank->OnSelectValue = [this](TObject*, int index, const std::string&) {
        // Banks and the picker items are filled in the same order by RequestUserAuth, so the index
        // maps directly; an index outside Banks is ignored.
        if (index >= 0 && index < int(Banks.size()))
            ApplyBankType(Banks[size_t(index)].Type);
    };

    Caption(this, "계좌번호", QRect(40, 110, 110, 27));
    edtAccount = Edit(this, "edtAccount", QRect(160, 110, 270, 27), 14);
    AcceptDigitsOnly(edtAccount, 14);
    Caption(this, "계좌비밀번호", QRect(480, 110, 130, 27));
    // The account password box hides its text and takes at most 4 characters.
    edtAPass = Edit(this, "edtAPass", QRect(620, 110, 120, 27), 4, true);

    Caption(this, "예금주 구분", QRect(40, 146, 110, 27));
    btnComChk = MakeCheckButton(this, this, "btnComChk", QRect(160, 146, 90, 27), " 법 인", 31);
    btnPubChk = MakeCheckButton(this, this, "btnPubChk", QRect(260, 146, 90, 27), " 개 인", 32);
    // One handler serves both buttons, with the roles swapped.
    btnComChk->OnClick = [this](TObject*) { HolderClick(btnComChk, btnPubChk); };
    btnPubChk->OnClick = [this](TObject*) { HolderClick(btnPubChk, btnComChk); };
    Caption(this, "사업자번호/생년월일", QRect(480, 146, 140, 27));
    edtComno = Edit(this, "edtComno", QRect(620, 146, 270, 27), 10);
    // This is only an input hint; CheckAccountSave checks the holder number's length alone.
    edtComno->setInputMethodHints(Qt::ImhDigitsOnly);

    Caption(this, "조회방식", QRect(40, 182, 110, 27));
    // Read-only, because the box only shows InquiryText of the selected row.
    edtSeachGbn = Edit(this, "edtSeachGbn", QRect(160, 182, 270, 27), 0);
    edtSeachGbn->setReadOnly(true);

    Caption(this, "은행 ID", QRect(40, 218, 110, 27));
    edtBid = Edit(this, "edtBid", QRect(160, 218, 270, 27), 15);
    AcceptIdOnly(edtBid);
    Caption(this, "은행 비밀번호", QRect(480, 218, 130, 27));
    edtBpass = Edit(this, "edtBpass", QRect(620, 218, 270, 27), 15, true);

    Caption(this, "계좌명/관리정보1", QRect(40, 254, 120, 27));
    edtmgt_info1 = Edit(this, "edtmgt_info1", QRect(160, 254, 270, 27), 50);
    Caption(this, "관리정보2", QRect(480, 254, 130, 27));
    edtmgt_info2 = Edit(this, "edtmgt_info2", QRect(620, 254, 270, 27), 50);

    btn_New = MakeActionButton(this, this, "btn_New", QRect(460, 300, 100, 35), "신규");
    btn_New->OnClick = [this](TObject*) { btn_NewClick(); };
    btnConfirm = MakeActionButton(this, this, "btnConfirm", QRect(570, 300, 100, 35), "저장", true);
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    btnDel = MakeActionButton(this, this, "btnDel", QRect(680, 300, 100, 35), "삭제");
    btnDel->OnClick = [this](TObject*) { btnDelClick(); };
    btnCancel = MakeActionButton(this, this, "btnCancel", QRect(790, 300, 100, 35), "취소");
    btnCancel->OnClick = [this](TObject*) { btnCancelClick(); };

    // The list: bank, account number and status under their header.
    MakeGridHeader(this, QStringLiteral("palHeader"), QRect(31, 352, 898, 30),
                   {{QStringLiteral("은         행"), 283},
                    {QStringLiteral("계    좌    번    호"), 395},
                    {QStringLiteral("등 록 진 행 상 태"), 220}});
    TCellStyle style;
    style.RowLine = QColor();
    TListGrid grid =
        MakeListGrid(this, QStringLiteral("sgBankAList"), QRect(31, 382, 898, 12 * kRowHeight + 2),
                     {283, 395, 220}, kRowHeight, style);
    sgBankAList = grid.Grid;
    sgBankAList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The highlight comes from FRow, not from the table's own selection, which is why SelectRow
    // calls viewport()->update(). Each cell is filled and its trimmed text drawn centred on one
    // line, and the painter returns true for every cell.
    grid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& at) {
        const QColor background = at.row() == FRow ? kSelectedCell
                                  : at.row() % 2   ? kOddRow
                                                   : QColor(Qt::white);
        painter.fillRect(cell, background);
        painter.setPen(Qt::black);
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, at.data().toString().trimmed());
        return true;
    };
    // A click can emit more than one of these signals; each simply copies the same row into the
    // boxes again.
    for (auto signal :
         {&QTableWidget::cellClicked, &QTableWidget::cellDoubleClicked, &QTableWidget::cellPressed})
        QObject::connect(sgBankAList, signal, this,
                         [this](int row, int) { CatchToMessageBox([&] { SelectRow(row); }); });
    // The wheel does not scroll the list away from the row being edited.
    sgBankAList->viewport()->installEventFilter(this);

    // The label covers the grid area. ShowNoRows shows and raises it; a loaded list or 신규 hides it
    // again.
    palNoData = MakeFormLabel(this, QStringLiteral("palNoData"), QRect(31, 382, 898, 300), 15, false,
                              QString::fromUtf8(kBankNoDataText));
    palNoData->setAlignment(Qt::AlignCenter);
    palNoData->setStyleSheet(QStringLiteral("color: #5b6270; background: #ffffff;"));
    palNoData->hide();
}

// Returning true stops the wheel before the table sees it; every other event or object goes to
// TvkScreen.
bool TFBankCNum::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sgBankAList->viewport() && event->type() == QEvent::Wheel)
        return true;
    return TvkScreen::eventFilter(watched, event);
}

// Everything from the last visit is dropped first, because ReadAccountAuth appends to Banks and
// Merchants. With FRow at -1, RequestAccountList later selects row 0.
void TFBankCNum::DoShow() {
    TvkScreen::DoShow();
    Accounts.clear();
    FRow = -1;
    sgBankAList->setRowCount(0);
    Cb_ComIdx->Items().Clear();
    Cb_Bank->Items().Clear();
    Banks.clear();
    Merchants.clear();
    RequestUserAuth();
}

// Banks, Merchants and the pickers stay as they are; only the accounts and the selection go.
void TFBankCNum::ShowNoRows() {
    Accounts.clear();
    FRow = -1;
    sgBankAList->setRowCount(0);
    palNoData->show();
    palNoData->raise();
}

// One grid row per element of Accounts, in the same order, so a grid row index is also an Accounts
// index.
void TFBankCNum::FillGrid() {
    std::vector<std::vector<std::string>> cells;
    for (const TBankAccount& a : Accounts)
        cells.push_back({a.BankName, a.AccNo, a.StatusText});
    FillListGrid(sgBankAList, cells);
}

// With no transfer or no result it returns showing nothing and requesting no list. A result that
// is not success, or a reply with no OBJ, shows the empty state.
void TFBankCNum::RequestUserAuth() {
    const TServiceReply reply = CallAccountHost(
        kAccountAuthService, BuildAccountAuthRequest(gSession.LoginId, gSession.LoginPassword));
    if (!reply.Transferred || !reply.HasResult())
        return;
    if (!reply.Success() || !reply.HasObj()) {
        ShowNoRows();
        return;
    }
    // The items read before a broken element stay in the pickers, as the reader raises.
    struct TFillPickers {
        TFBankCNum& Form;
        // The destructor runs when the inner block ends, normally or by the exception, so the
        // pickers get whatever ReadAccountAuth appended; when it throws, RequestAccountList is
        // skipped.
        ~TFillPickers() {
            for (const TBank& b : Form.Banks)
                Form.Cb_Bank->Items().Add(b.Name);
            for (const TMerchant& m : Form.Merchants)
                Form.Cb_ComIdx->Items().Add(m.Name);
        }
    };
    {
        TFillPickers fill{*this};
        ReadAccountAuth(reply.Json.GetJSONObject("OBJ"), Banks, Merchants);
    }
    RequestAccountList();
}

// Unlike the authentication, a parsed reply without a result is accepted here as long as it has
// OBJ.
void TFBankCNum::RequestAccountList() {
    const TServiceReply reply = CallAccountHost(
        kAccountListService, BuildAccountAuthRequest(gSession.LoginId, gSession.LoginPassword));
    if (!reply.Transferred || !reply.Parsed)
        return;
    if ((reply.HasResult() && !reply.Success()) || !reply.HasObj()) {
        ShowNoRows();
        return;
    }
    const TJSONArray list = reply.Json.GetJSONArray("OBJ");
    // An empty list opens the input area for a first entry, with the empty-state label shown and
    // the boxes unlocked.
    if (list.Length() == 0) {
        ShowNoRows();
        SetEntryMode(true);
        return;
    }
    // Read whole first: an account without a key changes nothing shown.
    std::vector<TBankAccount> accounts;
    for (int i = 0; i < list.Length(); ++i)
        accounts.push_back(ReadAccount(list.GetJSONObject(i), Banks, Merchants));
    Accounts = std::move(accounts);
    SetEntryMode(false);
    palNoData->hide();
    FillGrid();
    // FRow survives a reload, and clamp keeps it inside the new list. FRow 5 with 3 accounts
    // selects row 2, and FRow -1 selects row 0.
    SelectRow(std::clamp(FRow, 0, int(Accounts.size()) - 1));
}

// When locking, focus moves to edtComno before the pickers are disabled. Only the pickers and the
// account number change; the other boxes stay editable in both modes.
void TFBankCNum::SetEntryMode(bool on) {
    if (!on)
        edtComno->setFocus();
    Cb_ComIdx->SetEnabled(on);
    Cb_Bank->SetEnabled(on);
    edtAccount->setReadOnly(!on);
    if (on)
        Cb_ComIdx->setFocus();
}

// An unknown type leaves the boxes as they were. A disabled box is also cleared, so its old text
// is not sent, and InputOfArea reports it disabled so CheckAccountSave skips it.
void TFBankCNum::ApplyBankType(const std::string& type) {
    const TBankFields fields = BankFieldsOf(type);
    if (!fields.Apply)
        return;
    edtBid->setEnabled(fields.IdEnabled);
    edtBpass->setEnabled(fields.PasswordEnabled);
    if (!fields.IdEnabled)
        edtBid->clear();
    if (!fields.PasswordEnabled)
        edtBpass->clear();
}

int TFBankCNum::CurrentRow() const {
    // Bounds FRow by Accounts, so any result other than -1 can index Accounts directly.
    return FRow >= 0 && FRow < int(Accounts.size()) ? FRow : -1;
}

void TFBankCNum::SelectRow(int row) {
    // An out-of-range row is ignored and the previous selection stays.
    if (row < 0 || row >= int(Accounts.size()))
        return;
    FRow = row;
    sgBankAList->setCurrentCell(row, 0);
    sgBankAList->viewport()->update();
    const TBankAccount& a = Accounts[size_t(row)];
    Cb_ComIdx->Captions()->SetCaption(a.MerchantName);
    Cb_Bank->Captions()->SetCaption(a.BankName);
    Cb_ComIdx->update();
    Cb_Bank->update();
    SetEditText(edtAccount, a.AccNo);
    SetEditText(edtAPass, a.AccPwd);
    SetEditText(edtComno, a.AccGbnData);
    SetEditText(edtBid, a.BankId);
    SetEditText(edtBpass, a.BankPwd);
    SetEditText(edtmgt_info1, a.Mgt1);
    SetEditText(edtmgt_info2, a.Mgt2);
    // Any other stored AccGbn leaves both holder buttons as the previous row left them.
    if (a.AccGbn == "1" || a.AccGbn == "0") {
        btnComChk->SetDowned(a.AccGbn == "1");
        btnPubChk->SetDowned(a.AccGbn == "0");
    }
    SetEditText(edtSeachGbn, InquiryText(a.InfoType));
    // A saved row locks the merchant, bank and account boxes; the unsaved row unlocks them.
    SetEntryMode(!a.Saved);
    // The bank's TYPE is applied by name; a bank not found in Banks leaves the bank-site boxes as
    // they were.
    if (!a.BankName.empty())
        for (std::size_t i = 0; i < Banks.size(); ++i)
            if (Banks[i].Name == a.BankName) {
                ApplyBankType(Banks[i].Type);
                break;
            }
}

void TFBankCNum::HolderClick(TvkImgButton* clicked, TvkImgButton* other) {
    // Exclusive, and a second click leaves neither ticked.
    if (clicked->Downed())
        other->SetDowned(false);
}

void TFBankCNum::btn_NewClick() {
    palNoData->hide();
    SetEntryMode(true);
    // A second 신규 reselects the existing unsaved row instead of adding another.
    for (std::size_t i = 0; i < Accounts.size(); ++i)
        if (!Accounts[i].Saved) {
            SelectRow(int(i));
            return;
        }
    Accounts.push_back(NewAccount(Merchants));
    FillGrid();
    SelectRow(int(Accounts.size()) - 1);
}

// With no selection nothing happens. The unsaved row is inserted without asking; a saved row is
// updated only after the member answers yes.
void TFBankCNum::btnConfirmClick() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (!Accounts[size_t(row)].Saved) {
        SaveAccount(TSaveKind::Insert);
        return;
    }
    if (AskMessageBox("안내", "수정 하시겠습니까?", mbYes | mbNo) == mrYes)
        SaveAccount(TSaveKind::Update);
}

void TFBankCNum::btnDelClick() {
    const int row = CurrentRow();
    if (row < 0) {
        ShowMessageBox("삭제대상이 없습니다. 신규등록 또는 취소하십시오.!");
        return;
    }
    // The unsaved row is not on the host, so deleting it is refused and 취소 removes it instead.
    if (!Accounts[size_t(row)].Saved) {
        ShowMessageBox("신규건입니다. 취소 처리하십시오.!");
        return;
    }
    if (AskMessageBox("안내", "삭제 하시겠습니까?", mbYes | mbNo) == mrYes)
        SaveAccount(TSaveKind::Delete);
}

// Only the unsaved row is removed. With rows 0 to 2 saved and row 3 new, cancelling on row 3
// leaves three rows and selects row 2. On a saved row, 취소 only locks the boxes again and keeps
// whatever was typed.
void TFBankCNum::btnCancelClick() {
    const int row = CurrentRow();
    if (row >= 0 && !Accounts[size_t(row)].Saved) {
        Accounts.erase(Accounts.begin() + row);
        FillGrid();
        FRow = -1;
        if (Accounts.empty())
            ShowNoRows();
        else
            SelectRow(int(Accounts.size()) - 1);
    }
    SetEntryMode(false);
}

TAccountInput TFBankCNum::InputOfArea() const {
    TAccountInput in;
    in.MerchantCaption = PickerText(Cb_ComIdx);
    in.BankCaption = PickerText(Cb_Bank);
    in.AccNo = EditText(edtAccount);
    in.AccPwd = EditText(edtAPass);
    in.Corporate = btnComChk->Downed();
    in.Individual = btnPubChk->Downed();
    in.HolderNumber = EditText(edtComno);
    in.BankId = EditText(edtBid);
    in.BankPwd = EditText(edtBpass);
    // The enabled states are read too, so a box disabled by the bank's TYPE is not checked for
    // emptiness.
    in.BankIdEnabled = edtBid->isEnabled();
    in.BankPwdEnabled = edtBpass->isEnabled();
    in.Mgt1 = EditText(edtmgt_info1);
    in.Mgt2 = EditText(edtmgt_info2);
    return in;
}

QWidget* TFBankCNum::FieldWidget(TAccountField field) const {
    switch (field) {
    case TAccountField::Merchant:
        return Cb_ComIdx;
    case TAccountField::Bank:
        return Cb_Bank;
    case TAccountField::AccNo:
        return edtAccount;
    case TAccountField::AccPwd:
        return edtAPass;
    case TAccountField::BankId:
        return edtBid;
    case TAccountField::BankPwd:
        return edtBpass;
    case TAccountField::HolderNumber:
        return edtComno;
    case TAccountField::None:
        break;
    }
    // None gives nullptr, so SaveAccount moves no focus.
    return nullptr;
}

// A refusal shows its text, focuses the box it names and sends nothing. After a reply with a
// result, a non-empty message is shown. Success reloads the list, a failed insert or delete
// empties it, and a failed update keeps it. Entry mode is locked after every transferred reply,
// even one without a result.
void TFBankCNum::SaveAccount(TSaveKind kind) {
    const TAccountInput input = InputOfArea();
    if (const TAccountRefusal refusal = CheckAccountSave(kind, input); !refusal.Text.empty()) {
        ShowMessageBox(refusal.Text);
        if (QWidget* field = FieldWidget(refusal.Field))
            field->setFocus();
        return;
    }
    const std::string body = BuildAccountSaveRequest(kind, gSession.LoginId, input, Banks, Merchants);
    const TServiceReply reply = CallAccountHost(kAccountSaveService, body);
    if (!reply.Transferred)
        return;
    if (reply.HasResult()) {
        if (!reply.Msg.empty())
            ShowMessageBox(reply.Msg);
        if (reply.Success())
            RequestAccountList();
        else if (kind != TSaveKind::Update)
            ShowNoRows();
    }
    SetEntryMode(false);
}

} // namespace kwo
