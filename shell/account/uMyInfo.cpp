/*
 * Builds and runs the my-info window: four radio menu buttons over a page control whose five
 * pages, with their tabs hidden, are the member view, the edit page and the payment, application
 * and cancellation histories. On each show the member object is rebuilt from MemberData, and
 * ShowMemberInfo pours it into both the view labels and the edit boxes. The edit page's confirm
 * checks the edit and sends it, then writes the saved values into Member, the stored user info and
 * the registry before redrawing. Each history page owns a picker, a date range, a grid and a
 * pager. A TPagedList calls its Load, Fill and Clear lambdas, which find their page by index in
 * History, and one no-data label covers whichever grid is showing.
 */
#include "shell/account/uMyInfo.h"

#include "shell/account/AccountInputs.h"
#include "shell/account/UBankCNum.h"
#include "shell/account/uAddressSearchNew.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uDropOut.h"
#include "shell/mainwindow/uLoginModel.h"
#include "shell/mainwindow/uLoginPassword.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.PagedReply.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>

namespace kwo {

namespace {

// Menu caption colours: white on the downed dark picture, black on the others.
constexpr TColor kChosenMenu = clWhite;
constexpr TColor kOtherMenu = clBlack;
// Five rows of 45 plus 2 make each grid 227 pixels tall, the height palNoData gets. At 110 (page)
// + 80 (grid) = 190, left 24 and width 958, that label lies exactly over the grid.
constexpr int kHistoryRowHeight = 45;
constexpr int kBosPortDigits = 5;
// The settings key whose value is the service telephone shown in the sign-up question.
constexpr std::string_view kSettingServiceTel = "ServiceTel";
// Shown as the password when the login keeps none.
constexpr const char* kDesignedPassword = "************";
constexpr const char* kSignUpMissingText = "매출관리 가입 화면을 열 수 없습니다.";

const QColor kCaptionGrey(0x66, 0x66, 0x66);

// A grey bold caption, 150 by 26, in the page's left column at 40 unless another left is given.
QLabel* Caption(QWidget* parent, const char* name, int top, const char* text, int left = 40) {
    return MakeColorLabel(parent, QString::fromUtf8(name), QRect(left, top, 150, 26), 13, true, kCaptionGrey,
                          QString::fromUtf8(text));
}

QLabel* Value(QWidget* parent, const char* name, QRect place) {
    return MakeFormLabel(parent, QString::fromUtf8(name), place, 13);
}

// Read-only boxes pass enabled false; their text is set by code or through other screens.
QLineEdit* Edit(QWidget* parent, const char* name, QRect place, int maxLength, bool enabled = true) {
    QLineEdit* edit = MakeLineEdit(parent, QString::fromUtf8(name), place, maxLength, false, 13);
    edit->setEnabled(enabled);
    return edit;
}

void SetText(QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text));
}

// The history grids draw on white in black; the date and package columns on two lines, the order
// number whole on one.
void DrawHistoryCell(QPainter& painter, const QRect& cell, const QString& text, THistory kind, int column) {
    // Every branch paints the background first, so no selection colour shows through.
    painter.fillRect(cell, Qt::white);
    painter.setPen(Qt::black);
    const THistoryCellLayout layout = HistoryCellLayout(kind, column);
    // An order number is drawn whole, with 3 pixels of margin on either side.
    if (layout.Whole) {
        DrawWholeLine(painter, cell.adjusted(3, 0, -3, 0), Qt::AlignCenter, text);
        return;
    }
    if (layout.FirstLineBytes == 0) {
        painter.drawText(cell, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // In a two-line cell the text is cut in CP949 bytes. Each line is drawn left-aligned from its
    // own offset, in a rectangle that ends at the cell's right edge.
    const auto lines = BreakCellText(text.toStdString(), layout.FirstLineBytes);
    const int lineHeight = painter.fontMetrics().height();
    auto line = [&](const std::string& t, int left, int top) {
        painter.drawText(QRect(cell.left() + left, cell.top() + top, cell.width() - left, lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(t));
    };
    // A package name that fits on the first line is drawn once, at 12, instead of high with an
    // empty line under it.
    if (layout.Package && lines[1].empty()) {
        line(lines[0], layout.Left1, 12);
        return;
    }
    line(lines[0], layout.Left1, layout.Top1);
    // The second line always starts 23 pixels down, whatever Top1 the first line used.
    line(lines[1], layout.Left2, 23);
}

} // namespace

TFMyInfo::TFMyInfo(TComponent* AOwner, QWidget* AParent, const TMyInfoArgs& args)
    : TvkScreen(AOwner, AParent, "fMyInfo", {1006, 640}) {
    MemberData = args.MemberData;
    // Stored as 1 or 0; DoShow compares it with 1.
    AskPasswordChange = args.AskPasswordChange ? 1 : 0;
    Shell = args.Shell;
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("나의정보"));

    // The menu: a radio group whose chosen caption is white on its dark picture.
    const char* menus[] = {"회원 정보", "결제 내역", "신청 내역", "결제 취소 내역"};
    // Pointers to the member fields, so the loop can store each new button in its named field.
    std::array<TvkImgButton**, 4> menuButtons{&btnMenu1, &btnMenu2, &btnMenu3, &btnMenu4};
    for (int i = 0; i < 4; ++i) {
        TvkImgButton* b =
            MakePictureButton(this, this, "btnMenu" + std::to_string(i + 1), QRect(24 + i * 152, 66, 150, 35),
                              "tab_off", menus[i], -14, i == 0 ? kChosenMenu : kOtherMenu);
        b->ButtonImg()->SetImgDownedCode("tab_on");
        // The four menus share group index 10, and MenuClick's SetDowned relies on that group.
        b->SetGroupIndex(10);
        // Tags 1001 to 1004 follow the menu order; the click handlers pass i + 1 directly.
        b->SetTag(1001 + i);
        b->OnClick = [this, i](TObject*) { MenuClick(i + 1); };
        *menuButtons[i] = b;
    }
    btnMenu1->SetDowned(true);

    pgcMyInfo = new TvkPageControl(this, this);
    pgcMyInfo->SetName("pgcMyInfo");
    pgcMyInfo->SetBounds(0, 110, 1006, 530);
    pgcMyInfo->SetShowShadow(false);
    // Page indexes: 0 is the view, 1 the edit page, and 2 to 4 the histories in THistory order.
    const char* pageNames[] = {"tsView", "tsEdit", "tsPayments", "tsApplications", "tsCancellations"};
    std::array<TvkTabSheet*, 5> pages{};
    for (int i = 0; i < 5; ++i) {
        pages[i] = new TvkTabSheet(this, pgcMyInfo);
        pages[i]->SetName(pageNames[i]);
        pages[i]->BGColor()->SetColor(clWhite);
    }
    // With the tabs hidden, only SetActivePageIndex moves between the pages.
    pgcMyInfo->HideAllTabs();
    // Over the grid of whichever history is shown.
    palNoData = MakeFormLabel(this, QStringLiteral("palNoData"), QRect(24, 190, 958, 227), 15, false,
                              QString::fromUtf8(kHistoryNoDataText));
    palNoData->setAlignment(Qt::AlignCenter);
    palNoData->setStyleSheet(QStringLiteral("color: #5b6270; background: #ffffff;"));
    palNoData->hide();
    BuildView(pages[0]);
    BuildEdit(pages[1]);
    // History page i gets THistory i, so History[0], [1] and [2] are payments, applications and
    // cancellations.
    for (int i = 0; i < 3; ++i)
        BuildHistory(pages[2 + i], i);
    // Raised after the pages exist, so the label stays above every grid built before this line.
    palNoData->raise();

    pgcMyInfo->SetActivePageIndex(0);
}

TFMyInfo::~TFMyInfo() = default;

void TFMyInfo::BuildView(TvkTabSheet* page) {
    int top = 10;
    // Each row puts a caption and a value label side by side, then moves 30 pixels down.
    auto row = [&](const char* captionName, const char* caption, QLabel** value, const char* valueName,
                   int width = 600) {
        Caption(page, captionName, top, caption);
        *value = Value(page, valueName, QRect(200, top, width, 26));
        top += 30;
    };
    row("lblCapId", "아이디", &lblViewId, "lblViewId");
    row("lblCapPw", "비밀번호", &lblViewPw, "lblViewPw");
    row("lblCapName", "가입자명", &lblViewName, "lblViewName");
    row("lblCapPhone", "휴대폰번호", &lblViewPhoneNum, "lblViewPhoneNum");
    row("lblCapCompNo", "사업자번호", &lblViewCompNo, "lblViewCompNo", 110);
    // The branch index shares the business-number row. That value is 110 wide from 200, so this
    // one starts at 310, one row above the current top.
    lblViewCompIdx = Value(page, "lblViewCompIdx", QRect(310, top - 30, 200, 26));
    row("lblCapCompNm", "가맹점명", &lblViewCompNm, "lblViewCompNm");
    row("lblCapAddr", "가맹점주소", &lblViewCompAddr, "lblViewCompAddr", 760);
    row("lblCapCompPhone", "가맹점전화", &lblViewCompPhone, "lblViewCompPhone");
    row("lblCapEmail", "이메일", &lblViewCompEmail, "lblViewCompEmail");
    Caption(page, "lblCapRecv", top, "수신동의");
    const char* recv[] = {"전체", "SMS", "이메일", "모바일 푸시"};
    // These marks take tags 11 to 14; the edit page's marks use 21 to 24.
    for (int i = 0; i < 4; ++i) {
        // Disabled marks: the disabled picture shows the member's choice.
        TvkImgButton* mark =
            MakeCheckButton(this, page, "btnRecv" + std::to_string(i + 1), QRect(200 + i * 120, top, 110, 26),
                            std::string(" ") + recv[i], 11 + i);
        // The view's marks only show the member's choice, and SetRecvMark changes their disabled
        // picture.
        mark->SetEnabled(false);
        btnRecv[i] = mark;
    }
    top += 30;
    lblDescSale1 = Caption(page, "lblDescSale1", top, "매출관리 가입여부");
    lblPbizYn1 = Value(page, "lblPbizYn1", QRect(200, top, 200, 26));
    top += 30;
    lbl_ip1 = Caption(page, "lbl_ip1", top, "BOS 서비스 IP");
    lblBosIp = Value(page, "lblBosIp", QRect(200, top, 200, 26));
    lbl_port1 = Caption(page, "lbl_port1", top, "PORT", 420);
    lblBosPort = Value(page, "lblBosPort", QRect(520, top, 100, 26));
    top += 30;
    lbl_bos_rmk = MakeColorLabel(
        page, QStringLiteral("lbl_bos_rmk"), QRect(40, top, 700, 22), 12, false, QColor(0xd0, 0x40, 0x40),
        QStringLiteral("*IP, PORT는 \"나의정보수정\" 화면에서 입력하여 주시기 바랍니다."));

    btnMyInfoMod =
        MakeActionButton(this, page, "btnMyInfoMod", QRect(290, 470, 130, 35), "나의정보수정", true);
    // Opens the edit page; its btnCancel returns to the view page.
    btnMyInfoMod->OnClick = [this](TObject*) { pgcMyInfo->SetActivePageIndex(1); };
    btnConfirm = MakeActionButton(this, page, "btnConfirm", QRect(430, 470, 130, 35), "확인");
    btnConfirm->OnClick = [this](TObject*) { Close(); };
    btnPravoBizJoin =
        MakeActionButton(this, page, "btnPravoBizJoin", QRect(570, 470, 130, 35), "매출관리 가입");
    btnPravoBizJoin->OnClick = [this](TObject*) { btnPravoBizJoinClick(); };
    btnMyBankNum =
        MakeActionButton(this, page, "btnMyBankNum", QRect(710, 470, 150, 35), "입금대사 계좌등록");
    btnMyBankNum->OnClick = [this](TObject*) { btnMyBankNumClick(); };
}

void TFMyInfo::BuildEdit(TvkTabSheet* page) {
    int top = 10;
    Caption(page, "lblModCapId", top, "아이디");
    lblModId = Value(page, "lblModId", QRect(200, top, 300, 26));
    top += 32;
    Caption(page, "lblModCapPw", top, "비밀번호");
    // The password box is never typed in. ShowMemberInfo fills it with the saved password, and
    // EditOfPage sends that as the edit's password.
    edtPassword = Edit(page, "edtPassword", QRect(200, top, 160, 26), 12, false);
    edtPassword->setEchoMode(QLineEdit::Password);
    btnPWChange = MakeActionButton(this, page, "btnPWChange", QRect(370, top, 110, 26), "비밀번호 변경");
    btnPWChange->OnClick = [this](TObject*) { ShowPasswordChange(); };
    top += 32;
    Caption(page, "lblModCapName", top, "가입자명");
    // The name is not typed either: the phone change sets it from the identity check.
    edtName = Edit(page, "edtName", QRect(200, top, 160, 26), 50, false);
    top += 32;
    Caption(page, "lblModCapPhone", top, "휴대폰번호");
    for (int i = 0; i < 3; ++i) {
        // The mobile boxes are disabled for the same reason: they change only through btnPhoneMod.
        edtPhone[i] = Edit(page, ("edtPhone" + std::to_string(i + 1)).c_str(),
                           QRect(200 + i * 70, top, 60, 26), 4, false);
        edtPhone[i]->setInputMethodHints(Qt::ImhDigitsOnly);
    }
    btnPhoneMod = MakeActionButton(this, page, "btnPhoneMod", QRect(420, top, 120, 26), "휴대폰정보 변경");
    btnPhoneMod->OnClick = [this](TObject*) { btnPhoneModClick(); };
    top += 32;
    Caption(page, "lblModCapCompNo", top, "사업자번호");
    lblCompNo = Value(page, "lblCompNo", QRect(200, top, 110, 26));
    lblCompIdx = Value(page, "lblCompIdx", QRect(310, top, 200, 26));
    top += 32;
    Caption(page, "lblModCapShop", top, "가맹점명");
    edtShopName = Edit(page, "edtShopName", QRect(200, top, 360, 26), 100);
    top += 32;
    Caption(page, "lblModCapAddr", top, "가맹점주소");
    // The zip box is filled only by the address search.
    edtAddrZip = Edit(page, "edtAddrZip", QRect(200, top, 90, 26), 0, false);
    btnAddress = MakeActionButton(this, page, "btnAddress", QRect(300, top, 85, 26), "주소찾기");
    btnAddress->OnClick = [this](TObject*) { btnAddressClick(); };
    top += 30;
    edtAddr1 = Edit(page, "edtAddr1", QRect(200, top, 400, 26), 120);
    edtAddr2 = Edit(page, "edtAddr2", QRect(610, top, 330, 26), 50);
    top += 32;
    Caption(page, "lblModCapShopPhone", top, "가맹점전화");
    for (int i = 0; i < 3; ++i) {
        edtShopPhoneNum[i] = Edit(page, ("edtShopPhoneNum" + std::to_string(i + 1)).c_str(),
                                  QRect(200 + i * 70, top, 60, 26), 4);
        AcceptDigitsOnly(edtShopPhoneNum[i], 4);
    }
    JoinTelephoneBoxes({edtShopPhoneNum[0], edtShopPhoneNum[1], edtShopPhoneNum[2]});
    top += 32;
    Caption(page, "lblModCapEmail", top, "이메일");
    edtEmail = Edit(page, "edtEmail", QRect(200, top, 360, 26), 150);
    edtEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    top += 32;
    Caption(page, "lblModCapRecv", top, "수신동의");
    const char* recv[] = {"전체", "SMS", "이메일", "모바일 푸시"};
    for (int i = 0; i < 4; ++i) {
        btnRecvMod[i] =
            MakeCheckButton(this, page, "btnRecvMod" + std::to_string(i + 1),
                            QRect(200 + i * 120, top, 110, 26), std::string(" ") + recv[i], 21 + i);
        // Keeps the 전체 mark and the other three in step (see RecvModClick).
        btnRecvMod[i]->OnClick = [this, i](TObject*) { RecvModClick(i); };
    }
    top += 32;
    lbl_ip2 = Caption(page, "lbl_ip2", top, "BOS 서비스 IP");
    for (int i = 0; i < 4; ++i) {
        // The address ends up on a browser's command line: digits only.
        edt_Bos_IP[i] =
            Edit(page, ("edt_Bos_IP" + std::to_string(i + 1)).c_str(), QRect(200 + i * 60, top, 50, 26), 3);
        AcceptDigitsOnly(edt_Bos_IP[i], 3);
        edt_Bos_IP[i]->setAlignment(Qt::AlignCenter);
    }
    lbl_port2 = Caption(page, "lbl_port2", top, "PORT", 460);
    // A port runs to five digits (65535): a shorter field would cut a stored port, and a save
    // would send the cut one.
    edt_Bos_Port = Edit(page, "edt_Bos_Port", QRect(530, top, 70, 26), kBosPortDigits);
    AcceptDigitsOnly(edt_Bos_Port, kBosPortDigits);
    top += 32;
    lblDescSale2 = Caption(page, "lblDescSale2", top, "매출관리 가입여부");
    lblPbizYn2 = Value(page, "lblPbizYn2", QRect(200, top, 200, 26));

    btnDropOut = MakeActionButton(this, page, "btnDropOut", QRect(40, 470, 85, 35), "탈퇴신청");
    btnDropOut->OnClick = [this](TObject*) { btnDropOutClick(); };
    btnCancel = MakeActionButton(this, page, "btnCancel", QRect(370, 470, 130, 35), "취소");
    btnCancel->OnClick = [this](TObject*) { pgcMyInfo->SetActivePageIndex(0); };
    btnModConfirm = MakeActionButton(this, page, "btnModConfirm", QRect(510, 470, 130, 35), "확인", true);
    btnModConfirm->OnClick = [this](TObject*) { btnModConfirmClick(); };
}

void TFMyInfo::BuildHistory(TvkTabSheet* page, int index) {
    // index follows THistory's order, so the cast below names the kind.
    THistoryPage& h = History[size_t(index)];
    h.Kind = static_cast<THistory>(index);
    const std::string n = std::to_string(index + 1);

    h.Service = MakeDropDown(this, page, "popService" + n, QRect(24, 10, 120, 27));
    // The picker starts on "전체", whose service code is empty.
    FillPicker(h.Service, HistoryServiceItems(h.Kind), "전체");

    TDatePickerStyle dates;
    dates.YearWidth = 76;
    dates.MonthWidth = 56;
    dates.DayWidth = 56;
    dates.Gap = 4;
    h.Period = std::make_unique<TDateRangePickers>(
        this, page, std::array<std::string, 3>{"btnStYear" + n, "btnStMonth" + n, "btnStDay" + n},
        std::array<std::string, 3>{"btnEnYear" + n, "btnEnMonth" + n, "btnEnDay" + n}, QPoint(160, 10),
        QPoint(380, 10), dates);
    MakeFormLabel(page, QStringLiteral("lblRange%1").arg(index + 1), QRect(360, 10, 16, 27), 14, false,
                  QStringLiteral("~"))
        ->setAlignment(Qt::AlignCenter);
    h.Search = MakeActionButton(this, page, ("btnSearch" + n).c_str(), QRect(600, 10, 85, 27), "조회");
    h.Search->OnClick = [this, index](TObject*) { SearchHistory(index); };

    // Column titles over the grid.
    std::vector<TGridTitle> titles;
    std::vector<int> widths;
    for (const THistoryColumn& c : HistoryColumns(h.Kind)) {
        titles.push_back({QString::fromUtf8(c.Title), c.Width});
        widths.push_back(c.Width);
    }
    // The title strip sits just above the grid (50 + 30 = 80) and has the grid's width, so the
    // titles line up with the columns.
    MakeGridHeader(page, QStringLiteral("palHeader%1").arg(index + 1), QRect(24, 50, kHistoryGridWidth, 30),
                   titles);
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    TListGrid grid = MakeListGrid(page, QStringLiteral("sgSearchItem%1").arg(index + 1),
                                  QRect(24, 80, kHistoryGridWidth, kHistoryPageSize * kHistoryRowHeight + 2),
                                  widths, kHistoryRowHeight, style);
    // The painter gets a copy of the kind, so drawing does not reach into History.
    const THistory kind = h.Kind;
    grid.Painter->CustomCell = [kind](QPainter& painter, const QRect& cell, const QModelIndex& at) {
        DrawHistoryCell(painter, cell, at.data().toString(), kind, at.column());
        return true;
    };
    h.Grid = grid.Grid;

    h.Pager = new TPagePanel(this, page);
    h.Pager->SetName("HistoryPager" + n);
    // Each pager shows ten page buttons.
    h.Pager->SetPageCount(kHistoryPageButtons);
    h.Pager->SetTop(330);
    // All three lists share palNoData, which is why the show, every menu change and every search
    // hide it first.
    h.List = std::make_unique<TPagedList>(h.Pager, palNoData);
    // Runs for each page shown and reads the picker and the dates at that moment, so paging after
    // changing them without pressing 조회 uses the new values.
    h.List->Load = [this, index](int pageIndex) {
        THistoryPage& hp = History[size_t(index)];
        ServiceOptions options;
        // "E000" is the empty list: its panel, no message box.
        options.msg = ServiceOptions::Msg::ShowUnlessE000;
        // GetString raises when Member has no USER_ID; MenuClick checks for that key before
        // loading.
        const std::string body = BuildHistoryRequest(hp.Kind, Member.GetString("USER_ID"),
                                                     HistoryServiceCode(hp.Kind, PickerText(hp.Service)),
                                                     hp.Period->From.Text(), hp.Period->To.Text(), pageIndex);
        const TServiceReply reply = CallService(HistoryService(hp.Kind), body, options);
        TPagedReply paged = ReadPagedReply(reply);
        // A success without rows is an empty list too.
        if (reply.Success() && !reply.HasObj())
            paged.State = TPagedState::Empty;
        // Read whole first: a row without a key the grid needs changes nothing shown.
        std::vector<std::vector<std::string>> rows;
        for (const TJSONObject& row : paged.Rows)
            rows.push_back(HistoryCells(hp.Kind, row));
        // Kept per page for Fill, which ignores the JSON rows it is handed.
        hp.Rows = std::move(rows);
        return paged;
    };
    h.List->Fill = [this, index](const std::vector<TJSONObject>&) {
        FillListGrid(History[size_t(index)].Grid, History[size_t(index)].Rows);
    };
    // Empties the grid only; Rows is replaced by the next Load.
    h.List->Clear = [this, index] { History[size_t(index)].Grid->setRowCount(0); };
}

void TFMyInfo::DoShow() {
    TvkScreen::DoShow();
    // The grids are emptied first, so a reopened window shows no rows from the last visit.
    for (THistoryPage& h : History)
        h.Grid->setRowCount(0);
    // The member menu comes first. Member may still hold the last show's object at this point, but
    // menu 1 reads nothing from it.
    MenuClick(1);

    // Member is rebuilt from MemberData on every show, while whether the sign-up rows and the BOS
    // rows show is decided from gSession.
    Member = TJSONObject(MemberData);
    ShowPbizRows();
    ShowMemberInfo();
    palNoData->hide();

    // Each search starts a month back and ends today; the years are this one and the two before.
    const TYmd today = TYmd::FromLocal(LocalNow());
    for (THistoryPage& h : History)
        h.Period->SetRange(today.AddMonths(-1), today);

    pgcMyInfo->SetActivePageIndex(0);
    // A zero-delay timer opens the password change after DoShow returns, so the change screen
    // appears over a shown window.
    if (AskPasswordChange == 1)
        QTimer::singleShot(0, this, [this] { CatchToMessageBox([this] { ShowPasswordChange(); }); });
    // HxpYNStored decides whether the BOS rows and the bank-account button are shown.
    ShowBosFields(gSession.HxpYNStored);
}

void TFMyInfo::ShowPbizRows() {
    const TPbizRows rows = PbizRowsOf(gSession.KlvYN, gSession.PbizYN);
    // The sign-up button shows only for NotJoined.
    btnPravoBizJoin->setVisible(rows == TPbizRows::NotJoined);
    // The rows on both pages follow the same case.
    const bool shown = rows != TPbizRows::Hidden;
    for (QLabel* label : {lblDescSale1, lblPbizYn1, lblDescSale2, lblPbizYn2})
        label->setVisible(shown);
    // Hidden also writes "미가입", but the labels are hidden in that case.
    const QString text = rows == TPbizRows::Joined ? QStringLiteral("가입 완료") : QStringLiteral("미가입");
    lblPbizYn1->setText(text);
    lblPbizYn2->setText(text);
}

void TFMyInfo::ShowBosFields(bool show) {
    // The bank-account button shows and hides together with the BOS fields.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl_ip1, lblBosIp, lbl_port1, lblBosPort, lbl_bos_rmk,
                                                      lbl_ip2, lbl_port2, edt_Bos_Port, btnMyBankNum})
        w->setVisible(show);
    for (QLineEdit* e : edt_Bos_IP)
        e->setVisible(show);
}

void TFMyInfo::SetRecvMark(int index, bool on) {
    // The view mark is disabled, so its disabled picture carries the state; the edit mark is a
    // real toggle.
    btnRecv[size_t(index)]->ButtonImg()->SetImgDisabledCode(on ? "CHECKED" : "CHECK");
    btnRecvMod[size_t(index)]->SetDowned(on);
}

void TFMyInfo::ShowMemberInfo() {
    // Without loaded metadata, an empty object is passed to ReadMemberView.
    const TJSONObject noMeta;
    // ReadMemberView runs first, so a missing member key raises before any label or box changes.
    const TMemberView v = ReadMemberView(Member, gSession.MetaData ? *gSession.MetaData : noMeta);
    // All four marks are cleared before the flags are set.
    for (int i = 0; i < 4; ++i)
        SetRecvMark(i, false);

    SetText(lblViewId, v.UserId);
    SetText(lblViewName, v.UserName);
    SetText(lblViewPhoneNum, v.Mobile);
    SetText(lblViewCompNo, v.CompNo);
    SetText(lblViewCompIdx, v.CompIdx);
    SetText(lblViewCompNm, v.CompName);
    SetText(lblViewCompAddr, v.Address);
    SetText(lblViewCompPhone, v.ShopPhone);
    SetText(lblViewCompEmail, v.Email);
    SetText(lblBosIp, v.BosIp);
    SetText(lblBosPort, v.BosPort);
    for (int i = 0; i < 3; ++i)
        SetEditText(edtPhone[size_t(i)], v.MobileParts[size_t(i)]);

    // The saved password, when the login keeps one; the designed stars otherwise.
    std::string saved;
    if (gSession.Settings)
        saved = ReadAutoInfo(*gSession.Settings, DefaultLoginKeyFile()).Password;
    // One star per UTF-16 unit of the saved password, so "pass1234" shows eight stars.
    lblViewPw->setText(saved.empty() ? QString::fromUtf8(kDesignedPassword)
                                     : QString(int(QString::fromStdString(saved).size()), QLatin1Char('*')));
    // The disabled password box holds the saved password, or nothing when there is none, and
    // EditOfPage sends it.
    SetEditText(edtPassword, saved);

    SetRecvMark(1, v.Sms);
    SetRecvMark(2, v.EmailYn);
    SetRecvMark(3, v.Push);
    // 전체 is ticked only when all three flags are.
    SetRecvMark(0, v.All());
    // Reloads the marks' pictures from the skin module after their disabled codes changed.
    const HMODULE skin = SkinModule();
    for (TvkImgButton* mark : btnRecv)
        mark->RefreshSkin(nullptr, skin, skin, nullptr);

    SetText(lblModId, v.UserId);
    SetEditText(edtName, v.UserName);
    SetText(lblCompNo, v.CompNo);
    SetText(lblCompIdx, v.CompIdx);
    SetEditText(edtShopName, v.CompName);
    SetEditText(edtAddrZip, v.ZipCode);
    SetEditText(edtAddr1, v.Address1);
    SetEditText(edtAddr2, v.Address2);
    SetEditText(edtEmail, v.Email);
    for (int i = 0; i < 3; ++i)
        SetEditText(edtShopPhoneNum[size_t(i)], v.ShopPhoneParts[size_t(i)]);
    // Without four IP parts, the boxes keep whatever they held before.
    if (v.HasBosIpParts)
        for (int i = 0; i < 4; ++i)
            SetEditText(edt_Bos_IP[size_t(i)], v.BosIpParts[size_t(i)]);
    SetEditText(edt_Bos_Port, v.BosPort);
}

void TFMyInfo::MenuClick(int menu) {
    std::array<TvkImgButton*, 4> buttons{btnMenu1, btnMenu2, btnMenu3, btnMenu4};
    for (int i = 0; i < 4; ++i) {
        // Only the chosen menu's caption is white.
        SetCaptionFont(buttons[size_t(i)], -14, i + 1 == menu ? kChosenMenu : kOtherMenu);
        buttons[size_t(i)]->update();
    }
    // menu runs from 1 to 4. The downed button is set here too, because DoShow calls this without
    // a click.
    buttons[size_t(menu - 1)]->SetDowned(true);
    palNoData->hide();
    if (menu == 1) {
        pgcMyInfo->SetActivePageIndex(0);
        return;
    }
    // Menus 2, 3 and 4 show payments, applications and cancellations.
    const int history = menu == 2 ? 0 : menu == 3 ? 1 : 2;
    // Menu 2 goes to history 0 (payments), 3 to 1 (applications) and 4 to 2 (cancellations), on
    // page 2 + history.
    pgcMyInfo->SetActivePageIndex(2 + history);
    if (!Member.Has("USER_ID"))
        return; // not shown yet
    THistoryPage& h = History[size_t(history)];
    // Each menu change restarts the list at its first page, with the picker and dates as they
    // stand.
    h.Pager->SetCurrentPage(1);
    h.List->ShowPage(0);
}

void TFMyInfo::SearchHistory(int index) {
    THistoryPage& h = History[size_t(index)];
    palNoData->hide();
    // The date range is checked before the list resets, so a refused range keeps the rows on
    // screen.
    if (const std::string refusal = h.Period->Check(); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    h.Pager->SetCurrentPage(1);
    h.List->ShowPage(0);
}

void TFMyInfo::RecvModClick(int index) {
    // Ticking 전체 ticks the other three; unticking it leaves them as they are.
    if (index == 0) {
        if (btnRecvMod[0]->Downed())
            for (int i = 1; i < 4; ++i)
                btnRecvMod[size_t(i)]->SetDowned(true);
        return;
    }
    // Unticking any of the three unticks 전체; ticking one does not touch it.
    if (!btnRecvMod[size_t(index)]->Downed())
        btnRecvMod[0]->SetDowned(false);
}

TMemberEdit TFMyInfo::EditOfPage() const {
    TMemberEdit e;
    // The business number as shown, with dashes; BuildMemberEditRequest drops them.
    e.CompNo = lblCompNo->text().toStdString();
    // COMPIDX comes from the member object, not from the label, which carries brackets.
    e.CompIdx = Member.GetString("COMPIDX");
    e.UserId = lblModId->text().toStdString();
    e.Password = EditText(edtPassword);
    // The name the server already has; btnModConfirmClick decides when the name box is used.
    e.UserName = Member.GetString("USER_NAME");
    for (int i = 0; i < 3; ++i) {
        e.Phone[size_t(i)] = EditText(edtPhone[size_t(i)]);
        e.ShopPhone[size_t(i)] = EditText(edtShopPhoneNum[size_t(i)]);
    }
    e.ShopName = EditText(edtShopName);
    e.Address1 = EditText(edtAddr1);
    e.Address2 = EditText(edtAddr2);
    e.ZipCode = EditText(edtAddrZip);
    e.Email = EditText(edtEmail);
    // The three service flags only; 전체 itself is not sent.
    e.Sms = btnRecvMod[1]->Downed();
    e.EmailYn = btnRecvMod[2]->Downed();
    e.Push = btnRecvMod[3]->Downed();
    for (int i = 0; i < 4; ++i)
        e.BosIp[size_t(i)] = EditText(edt_Bos_IP[size_t(i)]);
    e.BosPort = EditText(edt_Bos_Port);
    return e;
}

void TFMyInfo::btnModConfirmClick() {
    TMemberEdit edit = EditOfPage();
    // The name box is the member's name as the screen shows it; the checks read what it holds.
    TMemberEdit checked = edit;
    checked.UserName = EditText(edtName);
    if (const TMemberEditRefusal refusal = CheckMemberEdit(checked); !refusal.Text.empty()) {
        ShowMessageBox(refusal.Text);
        // Focus goes to the named IP box or to the port box; other refusals leave the focus where
        // it was.
        if (refusal.BosPart >= 0)
            edt_Bos_IP[size_t(refusal.BosPart)]->setFocus();
        if (refusal.BosPort)
            edt_Bos_Port->setFocus();
        return;
    }
    // The request is built from edit, whose name is Member's USER_NAME, not the name box.
    const TServiceReply reply = CallService(kMemberEditService, BuildMemberEditRequest(edit));
    // A failed call changes nothing here: Member, the stored info and the registry keep their
    // values.
    if (!reply.Success())
        return;
    ShowMessageBox("수정되었습니다.");
    // Only after the save is the name box copied into the edit, so Member and the stored info take
    // it while the request carried Member's name.
    edit.UserName = EditText(edtName);
    // Member is updated first, so StoreUserInfo stores the edited object.
    ApplyMemberEdit(Member, edit);
    StoreUserInfo(Member, {gSession, Shell});
    // The BOS address and port are also written with RegWriteString under "SOFTWARE", "KWO"; four
    // empty IP boxes write "...".
    RegWriteString("SOFTWARE", "KWO", "BOS_IP", edit.BosIpText());
    RegWriteString("SOFTWARE", "KWO", "BOS_PORT", edit.BosPort);
    // The view and edit boxes are refilled from Member, then the view page is shown.
    ShowMemberInfo();
    pgcMyInfo->SetActivePageIndex(0);
}

void TFMyInfo::btnPhoneModClick() {
    TAuthInfoResult verified;
    // Only an identity check answering 1 continues, and its name and number are what gets sent.
    if (OpenScreen(this, kAuthInfoScreen, {true, {}}, &verified) != 1)
        return;
    // The change is sent for gSession.LoginId, not for Member's USER_ID.
    const TServiceReply reply = CallService(
        kPhoneChangeService, BuildPhoneChangeRequest(gSession.LoginId, verified.UserName, verified.PhoneNo));
    if (!reply.Success())
        return;
    // After a success, the verified name and number replace Member's, are stored, and both pages
    // are redrawn.
    Member.Put("USER_NAME", verified.UserName);
    Member.Put("ID_MOBILE", verified.PhoneNo);
    StoreUserInfo(Member, {gSession, Shell});
    ShowMemberInfo();
}

void TFMyInfo::btnAddressClick() {
    TAddressResult address;
    // A cancelled search leaves the address boxes alone. On 1 the zip code and the first line are
    // replaced, and the detail line is kept.
    if (OpenScreen(this, kAddressSearchNewScreen, {}, &address) != 1)
        return;
    SetEditText(edtAddrZip, address.ZipCode);
    SetEditText(edtAddr1, address.Address);
}

void TFMyInfo::ShowPasswordChange() {
    // The change screen opens 20 pixels right of and 90 pixels below the button's top-left corner,
    // in screen coordinates.
    const QPoint at = btnPWChange->mapToGlobal(QPoint(20, 90));
    // On 1 the pages are refilled, since the saved password may have changed; the edit page is
    // shown again either way.
    if (OpenScreen(this, kPasswordChangeScreen, {Member.GetString("USER_ID"), at}) == 1)
        ShowMemberInfo();
    pgcMyInfo->SetActivePageIndex(1);
}

void TFMyInfo::btnDropOutClick() {
    // Without a shell no withdrawal is run.
    if (!Shell)
        return;
    // A completed withdrawal ends this window with 1.
    if (RunWithdrawal(this, *Shell) == 1)
        SetModalResult(1);
}

void TFMyInfo::btnPravoBizJoinClick() {
    // The question carries the service telephone from the settings.
    const std::string question =
        "매출관리 서비스에 가입하시겠습니까?\r\n\r\n문의전화(대표번호:" + SettingValue(kSettingServiceTel) +
        ")";
    if (AskMessageBox("안내", question, mbYes | mbNo) != mrYes)
        return;
    std::string compNo = lblViewCompNo->text().toStdString();
    // The sign-up gets the business number without dashes.
    std::erase(compNo, '-');
    // Mode "" selects the sign-up, as does any mode but "2". The password is this login session's,
    // not the edit page's box.
    const int result = OpenScreen(this, kJoinVelboBizScreen,
                                  {"", lblViewId->text().toStdString(), gSession.LoginPassword, compNo,
                                   Member.GetString("COMPIDX"), lblViewPhoneNum->text().toStdString(),
                                   Member.GetString("USER_NAME")});
    // kScreenMissing means the sign-up screen could not be opened.
    if (result == kScreenMissing) {
        ShowMessageBox(kSignUpMissingText);
        return;
    }
    // The button goes away only when the dialog answered 1 and the sign-up marked the session as
    // joined.
    if (result == 1 && gSession.PbizYN == "Y")
        btnPravoBizJoin->hide();
}

void TFMyInfo::btnMyBankNumClick() {
    // The screen's answer is not used.
    OpenScreen(this, kBankCNumScreen);
}

} // namespace kwo
