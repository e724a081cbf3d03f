#include "shell/mainwindow/uLogin.h"

#include "shell/core/ScreenIds.h"

#include "controls/vkFormBuilders.h"
#include "shell/core/BackgroundRequests.h"
#include "shell/core/ShellMessages.h"
#include "shell/mainwindow/uLoginPassword.h"
#include "shell/mainwindow/uMain.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

namespace kwo {

namespace {

// The named setting with the service's telephone number, shown in the affiliated-service offer.
constexpr std::string_view kSettingServiceTel = "ServiceTel";

// Where the login box sits on the 1024 x 704 dock: the picture's top-left corner.
constexpr int kBoxLeft = 352;
constexpr int kBoxTop = 170;

QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength, const QString& hint, int top,
                    bool password) {
    QLineEdit* edit = MakeLineEdit(parent, QString::fromLatin1(name),
                                   QRect(kBoxLeft + 20, kBoxTop + top, 190, 32), maxLength, password);
    edit->setPlaceholderText(hint);
    return edit;
}

// A text button of the bottom row (sign-up, find id, reset password).
TvkImgButton* MakeLink(TLogin* form, const char* name, const char* caption, int left) {
    auto* b = new TvkImgButton(form, form);
    b->SetName(name);
    b->SetAutoSize(false);
    b->SetButtonStyle(TButtonStyle::bsFlat);
    b->SetColor(clWhite);
    b->SetBounds(kBoxLeft + left, kBoxTop + 218, 92, 30);
    b->Captions()->SetCaption(caption);
    b->Captions()->SetHorizon(THorizon::thCenter);
    b->Captions()->SetVertical(TVertical::tvCenter);
    SetCaptionFont(b, -13, TColor(0x666666));
    return b;
}

TLoginTargets Targets(TfMain& main) {
    return {gSession, &main.State()};
}

} // namespace

TLogin::TLogin(TfMain& main, QWidget* parent) : TvkForm(nullptr, parent), Main(main) {
    TLoadingScope loading(this);
    // A page made on the dock while it shows another page would show itself half made: its skin
    // never applied and the boxes made after it went up never shown. The dock shows it once whole.
    hide();
    setObjectName(QStringLiteral("Login"));
    resize(1024, 704);
    FillBackground(this, Qt::white);

    Image1 = new TvkImage(this, this);
    Image1->SetName("Image1");
    Image1->SetBounds(kBoxLeft, kBoxTop, 320, 300);
    Image1->Picture()->SetImageCode("LOGIN");

    // The id is sent and kept for the session as typed: no space or Hangul gets into it.
    edtIdInput = MakeEdit(this, "edtIdInput", 10, QStringLiteral("아이디"), 66, false);
    AcceptIdOnly(edtIdInput);
    edtPwInput = MakeEdit(this, "edtPwInput", 12, QStringLiteral("비밀번호"), 104, true);

    btnLogin = new TvkImgButton(this, this);
    btnLogin->SetName("btnLogin");
    btnLogin->SetBounds(kBoxLeft + 220, kBoxTop + 66, 90, 70);
    btnLogin->SetDefault(true);
    btnLogin->ButtonImg()->SetImgEnabledCode("BT_LOGIN2");

    btnIDSave = MakeCheckButton(this, this, "btnIDSave", QRect(kBoxLeft + 20, kBoxTop + 156, 110, 18),
                                " 아이디 저장", 1);
    btnPWSave = MakeCheckButton(this, this, "btnPWSave", QRect(kBoxLeft + 140, kBoxTop + 156, 110, 18),
                                " 자동 로그인", 2);

    auto* line = new QLabel(this);
    line->setGeometry(kBoxLeft + 20, kBoxTop + 200, 280, 1);
    line->setStyleSheet(QStringLiteral("background: #e1e4e8;"));

    btnJoin = MakeLink(this, "btnJoin", "회원가입", 16);
    btnIDSearch = MakeLink(this, "btnIDSearch", "아이디찾기", 114);
    btnPWSearch = MakeLink(this, "btnPWSearch", "비밀번호찾기", 212);

    btnLogin->OnClick = [this](TObject*) { btnLoginClick(); };
    btnJoin->OnClick = [this](TObject*) { Main.ShowAccountForm(3005); };
    btnIDSearch->OnClick = [this](TObject*) { Main.ShowAccountForm(3006); };
    btnPWSearch->OnClick = [this](TObject*) { Main.ShowAccountForm(3007); };
    // The login button is the page's default button: Enter in the id box clicks it. Enter in the
    // password box sends at once, without the empty-field checks.
    connect(edtIdInput, &QLineEdit::returnPressed, this, [this] { btnLoginClick(); });
    connect(edtPwInput, &QLineEdit::returnPressed, this, [this] { SendLogin(""); });
    setTabOrder(edtIdInput, edtPwInput);
}

void TLogin::DoShow() {
    if (!AutoInfoLoaded) {
        AutoInfoLoaded = true;
        LoadAutoInfo();
    }
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    TvkForm::DoShow();
    if (OpenPasswordChange) {
        OpenPasswordChange = false;
        QMetaObject::invokeMethod(
            this, [this] { CatchToMessageBox([this] { OpenPasswordChangeDialog(); }); },
            Qt::QueuedConnection);
    }
}

void TLogin::LoadAutoInfo() {
    if (!gSession.Settings)
        return;
    const TAutoInfo info = ReadAutoInfo(*gSession.Settings, DefaultLoginKeyFile());
    // Without saveID both buttons keep their designed state.
    if (!info.HasSaveId)
        return;
    btnIDSave->SetDowned(info.SaveId);
    if (info.SaveId && !info.Id.empty())
        edtIdInput->setText(QString::fromStdString(info.Id));
    if (info.HasAutoLogin)
        btnPWSave->SetDowned(info.AutoLogin);
}

void TLogin::SaveAutoInfo() {
    if (!gSession.Settings)
        return;
    StoreAutoInfo(*gSession.Settings, btnIDSave->Downed(), btnPWSave->Downed(),
                  edtIdInput->text().toStdString(), edtPwInput->text().toStdString(), DefaultLoginKeyFile());
    gSession.Settings->Save();
}

void TLogin::btnLoginClick() {
    if (edtIdInput->text().isEmpty()) {
        ShowMessageBox("아이디를 입력하여 주십시요.");
        return;
    }
    if (edtPwInput->text().isEmpty()) {
        ShowMessageBox("비밀번호를 입력하여 주십시요.");
        return;
    }
    SendLogin("");
}

void TLogin::SendLogin(const std::string& tulkYn) {
    if (!gSession.WebProtocol)
        return;
    const std::string id = edtIdInput->text().toStdString();
    const std::string password = edtPwInput->text().toStdString();
    TLoginReply reply;
    bool read = false;
    // A reply that cannot be read (MEMBID missing beside HXP_YN) has taken nothing over: it stops
    // here with the default message.
    CatchToMessageBox([&] {
        reply = RunLogin(*gSession.WebProtocol, ServiceBaseUrl(), LoginSender::Page, id, password, tulkYn,
                         Targets(Main));
        read = true;
    });
    if (!read)
        return;
    switch (reply.Outcome) {
    case TLoginReply::TermsAgreement: {
        // The terms screen runs a modal loop; the page may be gone (home) when it ends.
        QPointer<TLogin> self(this);
        TJoinVelboBizArgs terms;
        terms.Mode = "2";
        const int result = Main.ShowScreen(kJoinVelboBizScreen, terms);
        if (result == 1 && self)
            SendLogin("Y");
        return;
    }
    case TLoginReply::PasswordChange: {
        // The model has made the typed id and password the session's.
        Main.ShowScreen(kPasswordChangeScreen, {gSession.LoginId, btnLogin->mapToGlobal(QPoint(20, 90))});
        return;
    }
    case TLoginReply::Succeeded:
        break;
    default:
        return;
    }
    if (!reply.HasObj)
        return;
    if (reply.UserInfo)
        SaveAutoInfo();
    PostToMain(reply.ChangePasswordAfter ? WM_SHOW_MYINFO : WM_SHOW_HOME);
}

void TLogin::OpenPasswordChangeDialog() {
    gSession.LoginId = edtIdInput->text().toStdString();
    Main.ShowScreen(kPasswordChangeScreen, {gSession.LoginId, btnLogin->mapToGlobal(QPoint(20, 90))});
}

void TLogin::PostToMain(std::uint32_t msg) {
    Main.PostWindowMessage(msg);
}

namespace {

// Where the window goes after its own login: the password change or my info when the reply asks.
void FinishMainLogin(TfMain& main, const TLoginReply& reply, bool read) {
    main.UpdateLoginButton();
    if (!read)
        return;
    if (reply.Outcome == TLoginReply::PasswordChange)
        main.ShowLogin(true);
    else if (reply.Outcome == TLoginReply::Succeeded && reply.ChangePasswordAfter)
        main.State().ShowMyInfo(true);
}

// The automatic login at start runs beside the painted window: a slow or dead login server must
// not hold a window the user already sees. Its answer is taken over in the window's thread.
void MainLoginInBackground(TfMain& main, const std::string& id, const std::string& password) {
    if (id.empty() || password.empty() || !gSession.WebProtocol)
        return;
    const std::string body = LoginRequestBody(LoginSender::Main, id, password, gSession.PosProgram, "");
    QPointer<TfMain> window(&main);
    TBackgroundRequests::Of(main).Post(
        ServiceBaseUrl() + kLoginService, ServiceBody(body), gSession.WebProtocol->Timeout,
        [window, id, password](const TBackgroundRequests::TAnswer& answer) {
            // A user who logged in by hand meanwhile keeps that login.
            if (!window || window->IsLogin())
                return;
            TLoginReply reply;
            bool read = false;
            CatchToMessageBox([&] {
                reply = TakeLoginReply(ReadServiceAnswer(answer.Ok, answer.Text, LoginReplyOptions()),
                                       LoginSender::Main, id, password, Targets(*window));
                read = true;
            });
            FinishMainLogin(*window, reply, read);
        });
}

} // namespace

void MainLogin(TfMain& main, const std::string& id, const std::string& password) {
    if (id.empty() || password.empty() || !gSession.WebProtocol)
        return;
    TLoginReply reply;
    bool read = false;
    CatchToMessageBox([&] {
        reply = RunLogin(*gSession.WebProtocol, ServiceBaseUrl(), LoginSender::Main, id, password, "",
                         Targets(main));
        read = true;
    });
    FinishMainLogin(main, reply, read);
}

void RunPartnerJoinOffer(TfMain& main) {
    const std::string text = "매출관리 서비스에 가입된 회원만 이용이 가능 합니다.\r\n"
                             "매출관리 서비스에 가입하시겠습니까?\r\n"
                             "문의전화(대표번호:" +
                             SettingValue(kSettingServiceTel) + ")";
    if (AskMessageBox("안내", text, mbYes | mbNo) != mrYes)
        return;
    if (main.PosData().empty()) {
        ShowMessageBox("회원정보가 없습니다. 로그인 후 사용하십시오!");
        return;
    }
    // Merchant data handed over by a POS program that does not read as an object raises here and
    // stops at the default message, before any screen opens.
    const TJSONObject pos(main.PosData());
    main.ShowScreen(kJoinVelboBizScreen,
                    {"", gSession.LoginId, gSession.LoginPassword, pos.OptString("COMPNO"),
                     pos.OptString("COMPIDX"), pos.OptString("ID_MOBILE"), pos.OptString("USER_NAME")});
}

void InstallLoginPages(TfMain& main, TOtherAccountPages otherPages, std::function<void()> clearUrlCache) {
    main.SetAccountPageFactory(
        [&main, otherPages](int tag, bool openPasswordChange, QWidget* dock) -> QWidget* {
            if (tag != 3001)
                return otherPages ? otherPages(tag, openPasswordChange, dock) : nullptr;
            auto* page = new TLogin(main, dock);
            page->OpenPasswordChange = openPasswordChange;
            return page;
        });
    main.Login = MainLogin;
    main.Logout = [clearUrlCache](TfMain& m) {
        if (gSession.WebProtocol)
            RunLogout(*gSession.WebProtocol, ServiceBaseUrl(), Targets(m), clearUrlCache);
        m.UpdateLoginButton();
    };
    main.StartupLoads.AutoLogin = [](TfMain& m) {
        AutoLoginAtStart(m.State(), [&m](const std::string& id, const std::string& password) {
            MainLoginInBackground(m, id, password);
        });
    };
}

} // namespace kwo
