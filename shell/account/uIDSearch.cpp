/*
 * Builds the docked find-ID page and the helpers it shares with the other search page: the white
 * two-page layout, the box picture, placement relative to the box, the skin on show, and leaving
 * for another account page. The confirm button, Enter in the name and Enter in the last phone part
 * all run btnConfirmClick. That method checks the input, calls the service, fills the grid with
 * one id per row and switches to the result page. The cancel, login and password buttons go
 * through Go, which asks Navigate for the next page and then frees this one.
 */
#include "shell/account/uIDSearch.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "shell/account/uIDSearch.Model.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

namespace kwo {
namespace {

// The box picture's place on the page; the page's controls sit relative to it.
constexpr int kBoxLeft = 102;
constexpr int kBoxTop = 100;

} // namespace

QRect InSearchBox(int left, int top, int width, int height) {
    // For example, InSearchBox(180, 150, 110, 32) is the 110 x 32 rectangle at (282, 250) on the
    // sheet.
    return QRect(kBoxLeft + left, kBoxTop + top, width, height);
}

TSearchPages MakeSearchPages(TvkForm* form, const char* name) {
    // A page made on the dock while it shows another page would show itself half made, before its
    // own show handler exists; the dock shows it once it is whole.
    form->hide();
    form->setObjectName(QString::fromLatin1(name));
    form->resize(1024, 704);
    FillBackground(form, Qt::white);
    TSearchPages p;
    // The page control fills the whole form, and its two sheets are switched by index.
    p.Pages = new TvkPageControl(form, form);
    p.Pages->SetName("vkPageControl1");
    p.Pages->SetBounds(0, 0, form->width(), form->height());
    p.Pages->SetShowShadow(false);
    p.Input = new TvkTabSheet(form, p.Pages);
    p.Input->SetName("TabSheet1");
    p.Result = new TvkTabSheet(form, p.Pages);
    p.Result->SetName("TabSheet2");
    for (TvkTabSheet* sheet : {p.Input, p.Result})
        sheet->BGColor()->SetColor(clWhite);
    // With the tabs hidden, only SetActivePageIndex moves between the input (0) and the result (1)
    // sheet.
    p.Pages->HideAllTabs();
    p.Pages->SetActivePageIndex(0);
    return p;
}

TvkImage* MakeSearchBox(TvkForm* form, QWidget* sheet, const char* name, const char* picture) {
    auto* image = new TvkImage(form, sheet);
    image->SetName(name);
    // The box is 820 x 480 at the origin that InSearchBox measures from.
    image->SetBounds(kBoxLeft, kBoxTop, 820, 480);
    image->Picture()->SetImageCode(picture);
    return image;
}

void ShowSearchPages(TvkForm* form, const TSearchPages& pages) {
    // The skin module is looked up from the session on every show.
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(form, nullptr, skin, skin, nullptr);
    FillBackground(form, Qt::white);
    // Each show starts on the input sheet, even after an earlier search reached the results.
    pages.Pages->SetActivePageIndex(0);
}

void LeaveAccountPage(QWidget* page, const TAccountNavigate& navigate, int tag) {
    // The QPointer becomes null if navigate deletes the page, and then the hide and deleteLater
    // are skipped.
    QPointer<QWidget> self(page);
    // With an empty navigate the page is still hidden and freed.
    if (navigate)
        navigate(tag);
    // The page is inside its own click: it goes once the click has returned.
    if (self) {
        self->hide();
        self->deleteLater();
    }
}

TFIDSearch::TFIDSearch(TAccountNavigate navigate, QWidget* parent)
    : TvkForm(nullptr, parent), Navigate(std::move(navigate)) {
    TLoadingScope loading(this);
    const TSearchPages pages = MakeSearchPages(this, "FIDSearch");
    vkPageControl1 = pages.Pages;
    QWidget* input = pages.Input;
    QWidget* result = pages.Result;

    Image1 = MakeSearchBox(this, input, "Image1", "id_find_bg");
    MakeFormLabel(input, {}, InSearchBox(180, 150, 110, 32), 14, true, QStringLiteral("성명"));
    edtName = MakeLineEdit(input, QStringLiteral("edtName"), InSearchBox(300, 150, 300, 32));
    MakeFormLabel(input, {}, InSearchBox(180, 200, 110, 32), 14, true, QStringLiteral("휴대폰번호"));
    Phone = MakePhoneInput(this, input, InSearchBox(300, 200, 300, 32));
    btnConfirm = MakePictureButton(this, input, "btnConfirm", InSearchBox(270, 380, 120, 35), "BT_M_P_120",
                                   "확인", -14, clWhite);
    btnCancel = MakePictureButton(this, input, "btnCancel", InSearchBox(430, 380, 120, 35), "bt_m_n_120",
                                  "취소", -14, TColor(0x333333));

    Image2 = MakeSearchBox(this, result, "Image2", "id_find_comp");
    MakeFormLabel(result, {}, InSearchBox(28, 90, 764, 28), 14, false,
                  QStringLiteral("입력하신 정보로 가입된 아이디입니다."));
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    style.TextTop = 8;
    // A single column 764 wide with rows 28 high; the grid is seven rows tall and scrolls when
    // more ids come back.
    TListGrid grid = MakeListGrid(result, QStringLiteral("gridIDResult"), InSearchBox(28, 130, 764, 7 * 28),
                                  {764}, 28, style, 14);
    gridIDResult = grid;
    gridIDResult->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    btnLogin = MakePictureButton(this, result, "btnLogin", InSearchBox(270, 380, 120, 35), "BT_M_P_120",
                                 "로그인", -14, clWhite);
    btnPwSearch = MakePictureButton(this, result, "btnPwSearch", InSearchBox(430, 380, 120, 35), "bt_m_n_120",
                                    "비밀번호 찾기", -14, TColor(0x333333));

    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // Cancel and login send the same tag.
    btnCancel->OnClick = [this](TObject*) { Go(3001); };
    btnLogin->OnClick = [this](TObject*) { Go(3001); };
    btnPwSearch->OnClick = [this](TObject*) { Go(3007); };
    connect(edtName, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
    connect(Phone.edtPhoneNum3, &QLineEdit::returnPressed, this, [this] { btnConfirmClick(); });
}

void TFIDSearch::DoShow() {
    // Only the page control is passed, because ShowSearchPages reads no sheet.
    ShowSearchPages(this, {vkPageControl1, nullptr, nullptr});
    TvkForm::DoShow();
}

void TFIDSearch::Go(int tag) {
    LeaveAccountPage(this, Navigate, tag);
}

void TFIDSearch::btnConfirmClick() {
    const std::string name = edtName->text().toStdString();
    const TPhoneParts phone = Phone.Parts();
    if (const std::string refused = CheckIdSearch(name, phone); !refused.empty()) {
        ShowMessageBox(refused);
        return;
    }
    // This goes to CallService directly, not through a TServiceCaller.
    const TServiceReply reply = CallService(kIdSearchService, BuildIdSearchRequest(name, phone));
    const auto ids = ReadFoundIds(reply);
    // After a failed reply or a missing OBJ the page stays on the input sheet and this method
    // shows no message.
    if (!ids)
        return;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& id : *ids)
        rows.push_back({id});
    // An empty id list still switches to the result sheet, with an empty grid.
    FillListGrid(gridIDResult, rows);
    vkPageControl1->SetActivePageIndex(1);
}

} // namespace kwo
