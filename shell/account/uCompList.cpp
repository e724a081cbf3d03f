/*
 * Builds the business-number lookup dialog. Three digit boxes form the number, and a lookup fills
 * a two-column grid with one row per record. A left click in the second column returns that row's
 * record. When the reply offers it, a button instead returns the typed number for a new entry.
 * Both outcomes set modal result 1, and each clears the other's field: SelectedComp or CompNo.
 */
#include "shell/account/uCompList.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "shell/account/uJoinMember.Model.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

namespace kwo {
namespace {

// The marker text of the column that shows the "bt_select" picture.
const QString kSelectMarker = QStringLiteral("select");

} // namespace

TfCompList::TfCompList(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fCompList", QSize(322, 486)) {
    TLoadingScope loading(this);
    THeader header;
    header.Margin = 16;
    MakeHeader(QStringLiteral("사업자번호 조회"), header);

    MakeFormLabel(this, {}, QRect(16, 70, 290, 20), 13, true, QStringLiteral("사업자번호"));
    edtComp1 = MakeLineEdit(this, QStringLiteral("edtComp1"), QRect(16, 96, 48, 28));
    edtComp2 = MakeLineEdit(this, QStringLiteral("edtComp2"), QRect(80, 96, 36, 28));
    edtComp3 = MakeLineEdit(this, QStringLiteral("edtComp3"), QRect(132, 96, 70, 28));
    // Caps of 3, 2 and 5 digits make a full number ten digits.
    for (auto [edit, length, tag] : {std::tuple{edtComp1, 3, 1001}, {edtComp2, 2, 1002}, {edtComp3, 5, 0}}) {
        AcceptDigitsOnly(edit, length);
        edit->setProperty("Tag", tag);
    }
    JoinNumberBoxes({edtComp1, edtComp2, edtComp3});
    for (int left : {64, 116})
        MakeFieldDash(this, QRect(left, 96, 16, 28));
    btnConfirm = MakePictureButton(this, this, "btnConfirm", QRect(216, 96, 85, 27), "bt_s_p_85", "조회", -13,
                                   clWhite);

    TCellStyle style;
    style.SelectedBackground = Qt::white;
    style.RowLine = QColor();
    TListGrid grid =
        MakeListGrid(this, QStringLiteral("gridComp"), QRect(8, 140, 306, 11 * 28 + 2), {241, 64}, 28, style);
    // Draws the select picture centred in second-column cells that hold the marker. Returning
    // false leaves other cells to the default painter. When the picture is not loaded, the cell is
    // still claimed, so it shows blank rather than the marker word.
    grid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
        if (index.column() != 1 || index.data().toString() != kSelectMarker)
            return false;
        if (!FSelectPicture.Empty()) {
            const QImage image = FSelectPicture.DrawImage();
            const QRect at(QPoint(0, 0), image.size());
            painter.drawImage(at.translated(cell.center() - at.center()), image);
        }
        return true;
    };
    gridComp = grid;
    gridComp->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter on the viewport catches the clicks that choose a row.
    gridComp->viewport()->installEventFilter(this);

    btnCompOk = MakePictureButton(this, this, "btnCompOk", QRect(101, 440, 120, 35), "BT_M_P_120", "신규추가",
                                  -14, clWhite);
    btnCompOk->hide();

    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    btnCompOk->OnClick = [this](TObject*) { btnCompOkClick(); };
    // A full part moves the focus on to the next.
    connect(edtComp1, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only on user typing, so text set by code does not move the focus.
        if (text.size() == 3)
            edtComp2->setFocus();
    });
    connect(edtComp2, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.size() == 2)
            edtComp3->setFocus();
    });
    connect(edtComp3, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
}

bool TfCompList::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button press on a "select" cell chooses; the other buttons and columns select a row.
    if (watched == gridComp->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QModelIndex index = gridComp->indexAt(press->position().toPoint());
        // Every row carries the marker, so any valid second-column cell chooses.
        if (press->button() == Qt::LeftButton && index.isValid() && index.column() == 1) {
            ChooseRow(index.row());
            // Returning true stops the press from reaching the grid, so the row is not also
            // selected.
            return true;
        }
    }
    return TvkScreen::eventFilter(watched, event);
}

void TfCompList::DoShow() {
    TvkScreen::DoShow();
    // Loaded again from the skin module on every show.
    LoadSkinPicture(SkinModule(), "bt_select", &FSelectPicture);
    // Hidden on every show until a lookup offers a new entry.
    btnCompOk->hide();
}

std::string TfCompList::TypedNumber() const {
    return edtComp1->text().toStdString() + edtComp2->text().toStdString() + edtComp3->text().toStdString();
}

void TfCompList::btnConfirmClick() {
    // Only emptiness is checked. Short parts go out joined as typed: 12, 3 and 45 send "12345".
    if (edtComp1->text().isEmpty() || edtComp2->text().isEmpty() || edtComp3->text().isEmpty()) {
        ShowMessageBox("사업자번호를 입력하여 주십시오.");
        return;
    }
    RequestCompanyList();
}

void TfCompList::RequestCompanyList() {
    // Everything is cleared before the call, so a failed or raising lookup leaves an empty grid
    // and no records for ChooseRow to return.
    btnCompOk->hide();
    gridComp->setRowCount(0);
    Records.clear();
    const TServiceReply reply = Call(kMerchantLookupService, BuildMerchantLookupRequest(TypedNumber()), {});
    // Only a reply that came back is read. Its contents, failed or not, are left to
    // ReadMerchantLookup.
    if (!reply.Transferred)
        return;
    // Every row is read before the grid shows any: a row without its name or index raises and
    // the grid stays empty.
    TMerchantLookup lookup = ReadMerchantLookup(reply);
    if (lookup.OfferNew)
        btnCompOk->show();
    std::vector<std::vector<std::string>> rows;
    for (const std::string& text : lookup.RowTexts)
        rows.push_back({text, kSelectMarker.toStdString()});
    // Records and grid rows come from one lookup in the same order, so grid row n chooses
    // Records[n].
    Records = std::move(lookup.Records);
    FillListGrid(gridComp, rows);
}

void TfCompList::ChooseRow(int row) {
    // Guards against a row index with no record, such as a click after the records were cleared.
    if (row < 0 || row >= static_cast<int>(Records.size()))
        return;
    SelectedComp = Records[static_cast<std::size_t>(row)];
    // Cleared so the opener sees a chosen record and not a typed number.
    CompNo.clear();
    SetModalResult(1);
    if (!IsModal())
        hide();
}

void TfCompList::btnCompOkClick() {
    // Reset so a new-entry result carries only the typed number.
    SelectedComp.reset();
    CompNo = TypedNumber();
    SetModalResult(1);
    if (!IsModal())
        hide();
}

} // namespace kwo
