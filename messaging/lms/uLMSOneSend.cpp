/*
 * Collects phone numbers typed by hand into a numbered grid, which the opener reads after modal
 * result 1. Enter in the edit and the add button both append the typed number. A click in the
 * delete column asks for confirmation and removes that row, after which the rows are renumbered
 * and the count refreshed. DoShow empties the grid on every show and, in EditMode 1, refills it
 * from PreviousNumbers. No service is called here.
 */
#include "messaging/lms/uLMSOneSend.h"

#include "messaging/lms/LMSParts.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

TfLMSOneSend::TfLMSOneSend(TComponent* AOwner, QWidget* AParent, const TLMSOneSendArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSOneSend", {400, 539}), EditMode(args.EditMode),
      PreviousNumbers(args.PreviousNumbers) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("일회성 전송"));
    edtPhoneNum = MakeLineEdit(this, QStringLiteral("edtPhoneNum"), QRect(20, 64, 262, 32), 11);
    SetPhoneKeyFilter(edtPhoneNum);
    btnAdd = MakeFixedPictureButton(this, this, "btnAdd", QRect(290, 65, 90, 30), "bt_m_n_120", "추가", -14,
                                    TColor(0x333333));
    btnAdd->OnClick = [this](TObject*) { btnAddClick(); };
    // Enter in the number edit does the same as the add button.
    QObject::connect(edtPhoneNum, &QLineEdit::returnPressed, this, [this] { btnAddClick(); });
    MakeLmsLabel(this, QStringLiteral("lblNote"), QRect(20, 100, 360, 22),
                 QStringLiteral("* 입력하신 번호는 저장되지 않습니다"), 12)
        ->setStyleSheet(QStringLiteral("color: #d9534f; background: transparent;"));

    MakeGridHeading(
        this, QStringLiteral("pnlReceverHead"), QRect(20, 128, 360, 36),
        {{QStringLiteral("NO"), 60}, {QStringLiteral("받는사람"), 220}, {QStringLiteral("삭제"), 80}});
    sgReceverList =
        new TLmsGrid(this, QStringLiteral("sgReceverList"), QRect(20, 164, 360, 270), {60, 220, 80}, -1, 2);
    sgReceverList->OnLeftDown = [this](int row, int column) { sgReceverListMouseDown(row, column); };

    MakeLmsLabel(this, {}, QRect(20, 444, 70, 26), QStringLiteral("받는 사람"), 13, true);
    lblTotalCnt =
        MakeLmsLabel(this, QStringLiteral("lblTotalCnt"), QRect(92, 444, 60, 26), QStringLiteral("0"));
    lblTotalCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(this, {}, QRect(154, 444, 20, 26), QStringLiteral("명"));

    btnConfirm = MakeFixedPictureButton(this, this, "btnConfirm", QRect(140, 486, 120, 35), "BT_M_P_120",
                                        "확인", -14, clWhite);
    btnConfirm->OnClick = [this](TObject*) { SetModalResult(1); };
}

void TfLMSOneSend::DoShow() {
    TvkScreen::DoShow();
    LoadSkinPicture(SkinModule(), "btn_delete", &FDeletePicture);
    sgReceverList->SetDeletePicture(&FDeletePicture);
    // Cleared on each show so a reopened dialog does not keep earlier rows. The previous numbers
    // then go through AppendNumber, so they get the same numbering and count as typed ones.
    sgReceverList->Clear();
    lblTotalCnt->setText(QStringLiteral("0"));
    if (EditMode == 1 && !PreviousNumbers.empty())
        for (const auto& number : PreviousNumbers)
            AppendNumber(number);
}

TLMSRecipients TfLMSOneSend::Result() const {
    TLMSRecipients recipients;
    GetNumbers(recipients.Numbers);
    return recipients;
}

// Appends the number column of each row, in grid order, without clearing numbers first, so entries
// already in the vector stay ahead of them.
void TfLMSOneSend::GetNumbers(std::vector<std::string>& numbers) const {
    for (int r = 0; r < sgReceverList->RowCountOfList(); ++r)
        numbers.push_back(sgReceverList->Cell(r, 1));
}

void TfLMSOneSend::AppendNumber(const std::string& number) {
    // The NO cell is written after the append because the row index is known only then; for
    // example the third row gets index 2 and NO "3".
    const int row = sgReceverList->AppendRow({"", number, "delete"});
    sgReceverList->SetCell(row, 0, std::to_string(row + 1));
    lblTotalCnt->setText(QString::number(sgReceverList->RowCountOfList()));
}

void TfLMSOneSend::btnAddClick() {
    const std::string number = edtPhoneNum->text().toStdString();
    // Empty text is the only input refused here; the same number can be added more than once.
    if (number.empty()) {
        ShowMessageBox("전화번호를 입력해 주십시오.");
        return;
    }
    AppendNumber(number);
    edtPhoneNum->clear();
    edtPhoneNum->setFocus();
}

void TfLMSOneSend::sgReceverListMouseDown(int row, int column) {
    // Only column 2, the delete column, acts on a click, and the row goes only after the user
    // answers yes.
    if (column != 2 || sgReceverList->IsEmptyList())
        return;
    if (AskMessageBox("안내", "목록을 삭제하시겠습니까?", mbYes | mbNo) == mrYes)
        DeleteRow(sgReceverList, row);
}

void TfLMSOneSend::DeleteRow(TLmsGrid* grid, int row) {
    grid->DeleteRow(row);
    // Every remaining row is renumbered after a delete; for example, deleting the first of three
    // rows turns NO 2 and 3 into 1 and 2.
    Renumber();
    lblTotalCnt->setText(QString::number(grid->RowCountOfList()));
}

void TfLMSOneSend::Renumber() {
    for (int r = 0; r < sgReceverList->RowCountOfList(); ++r)
        sgReceverList->SetCell(r, 0, std::to_string(r + 1));
}

} // namespace kwo
