/*
 * Turns a login into a service request, reads the reply into a TLoginReply outcome, and takes a
 * successful reply over into the session, the shell state and the registry. RunLogin builds the
 * body with LoginRequestBody, calls the service, then runs TakeLoginReply, which reads with
 * ReadLoginReply and applies with ApplyLoginReply, ending in StoreUserInfo. The page login and the
 * main window's login differ in the request form, in which error codes force a failure, and in how
 * an absent value resets the session. The saved auto-login entry is written and read here too, and
 * AutoLoginAtStart uses it to log in once at start.
 */
#include "shell/mainwindow/uLoginModel.h"

#include "shell/core/ShellState.h"
#include "shell/mainwindow/uLoginPassword.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"

#include <filesystem>

namespace kwo {
namespace {

// The fields BuildPosData copies from the user info into the merchant data, in this order, each
// written as a string.
const char* const kPosDataKeys[] = {
    "USER_NAME", "ID_ADDR2",         "ID_ADDR1",   "KLV_YN",      "ID_SWKEY",         "ID_DESC",
    "ID_OWNER",  "USER_TYPE",        "COMPIDX",    "ADD_FLAG",    "ID_PHONE",         "LO_CODE",
    "AGREE_YN",  "NON_KLV_POS_CNT",  "KLV_POS_YN", "USER_CLASS",  "AGREE_START_DATE", "ID_TYPE",
    "ID_SDATE",  "ID_PDATE",         "ID_FAX",     "STATUS_FLAG", "ID_EMAIL",         "ID_TYPE2",
    "ID_TYPE1",  "SHOP_STATUS_FLAG", "COMPNO",     "USER_ID",     "ID_MDSC",          "ID_MOBILE",
    "ID_ZIPC",   "ID_SSNO",          "ID_HOME",    "MANNUM",      "SMS_YN",           "EMAIL_YN",
    "PUSH_YN",   "MEMBID",           "HXP_YN",     "BOS_IP",      "BOS_PORT",
};

// An absent key and a JSON null both give nullopt, so callers can tell a value that was not sent
// from one sent empty.
std::optional<std::string> OptText(const TJSONObject& o, const std::string& key) {
    if (!o.Has(key) || o.IsNull(key))
        return std::nullopt;
    return o.GetString(key);
}

// Only space, tab, CR and LF are cut; an empty or all-blank string gives "". Example: "  Y\r\n"
// has b = 2 and its last other character at 2, so the length is 1 and the result is "Y".
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

} // namespace

// An empty POS program code is sent as "8001".
std::string LoginPosProgram(const std::string& posProgram) {
    return posProgram.empty() ? "8001" : posProgram;
}

std::string BuildPageLoginRequest(const std::string& id, const std::string& password,
                                  const std::string& posProgram, const std::string& tulkYn) {
    return FormatRequest(R"({"USER_ID":"%s","PASSWD":"%s","POS_PROGRAM":"%s","TULK_YN":"%s"})",
                         {id, password, LoginPosProgram(posProgram), tulkYn});
}

// USER_ID and PASSWD go out empty; the id and password travel only inside USER_ENC, made from
// their JSON-escaped forms and `key`.
std::string BuildMainLoginRequest(const std::string& id, const std::string& password,
                                  const std::string& posProgram, const std::string& key) {
    const std::string enc = UserEncText(JsonEscape(id), JsonEscape(password), key);
    return FormatRequest(R"({"USER_ID":"%s","PASSWD":"%s","POS_PROGRAM":"%s","USER_ENC":"%s"})",
                         {"", "", LoginPosProgram(posProgram), enc});
}

std::string GetEscapedField(const TJSONObject& userInfo, const std::string& key) {
    auto v = OptText(userInfo, key);
    if (!v)
        return {};
    std::string out;
    for (char c : *v) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

// Every key becomes a quoted string, "" when the user info lacks it, and ID_POSTYPE is added last
// from `posProgram`.
std::string BuildPosData(const TJSONObject& userInfo, const std::string& posProgram) {
    std::string out = "{";
    for (const char* key : kPosDataKeys)
        out += std::string("\"") + key + "\":\"" + GetEscapedField(userInfo, key) + "\",";
    out += "\"ID_POSTYPE\":\"" + JsonEscape(posProgram) + "\"}";
    return out;
}

// The checks run in a fixed order: transfer, result, the E02 stop, the MOVEPAGE override, then the
// object. Message texts go through `show`, so one reply shows its message at most once.
TLoginReply ReadLoginReply(const TServiceReply& reply, LoginSender sender) {
    TLoginReply r;
    if (!reply.Transferred) {
        r.Outcome = TLoginReply::TransferFailed;
        return r; // the service helper showed the transfer text
    }
    if (!reply.HasResult()) {
        ShowMessageBox("로그인 데이터를 받지 못하였습니다.");
        r.Outcome = TLoginReply::NoResult;
        return r;
    }
    const bool success = reply.Result == "SUCCESS";
    auto show = [&] {
        if (!reply.Msg.empty() && !r.MessageShown) {
            ShowMessageBox(reply.Msg);
            r.MessageShown = true;
        }
    };
    if (!reply.Msg.empty()) {
        if (reply.ErrCode == "E02") {
            show();
            r.Outcome = TLoginReply::Stopped;
            return r;
        }
        // An E05 message waits here: it is shown only if MOVEPAGE comes too; otherwise E05 leads
        // to the password change with no message.
        if (reply.ErrCode != "E05")
            show();
    }
    bool failed = !success;
    // MOVEPAGE overrides RESULT. Example: RESULT "FAIL", ErrCode "E07" and MOVEPAGE present: the
    // message is already shown, `failed` becomes false, and the reply succeeds with
    // ChangePasswordAfter set.
    if (reply.Json.Has("MOVEPAGE") && !reply.Json.IsNull("MOVEPAGE")) {
        if (reply.ErrCode == "E05") {
            show();
            failed = true;
        } else if (sender == LoginSender::Page && (reply.ErrCode == "E19" || reply.ErrCode == "E130")) {
            failed = true;
        } else {
            failed = false;
            r.ChangePasswordAfter = true;
        }
    }
    // E05 ends as PasswordChange whatever RESULT said. Any other failure shows its message, if not
    // shown yet, and ends as Failed.
    if (failed) {
        if (reply.ErrCode == "E05") {
            r.Outcome = TLoginReply::PasswordChange;
        } else {
            show();
            r.Outcome = TLoginReply::Failed;
        }
        return r;
    }
    r.Outcome = TLoginReply::Succeeded;
    // A success without OBJ keeps HasObj false, and the callers take nothing further.
    if (!reply.HasObj())
        return r;
    r.HasObj = true;
    const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
    // Only the page login asks for terms. It returns before any flag is read, and ApplyLoginReply
    // takes nothing for this outcome.
    if (sender == LoginSender::Page && obj.OptString("TULK_YN") == "N") {
        r.Outcome = TLoginReply::TermsAgreement;
        return r;
    }
    // Each flag stays unset when absent, and ApplyLoginReply then leaves the session's value as it
    // was.
    r.MusicYN = OptText(obj, "KT_MUSIC_YN");
    r.CctvGbn = OptText(obj, "CCTV_GBN");
    r.PbizYN = OptText(obj, "PBIZ_YN");
    r.SedaYN = OptText(obj, "SEDA_YN");
    if (obj.Has("USER_INFO") && !obj.IsNull("USER_INFO")) {
        TJSONObject info = obj.GetJSONObject("USER_INFO");
        r.TransPath = OptText(info, "TRANS_PATH");
        // MEMBID is read only when HXP_YN is present; BOS_IP and BOS_PORT may be absent.
        if (auto hxp = OptText(info, "HXP_YN")) {
            r.HxpYN = Trim(*hxp);
            r.MembId = info.GetString("MEMBID"); // raises: the login stops with nothing taken
            r.BosIp = info.OptString("BOS_IP");
            r.BosPort = info.OptString("BOS_PORT");
        }
        r.UserInfo = std::move(info);
    }
    return r;
}

// The merchant data uses the session's POS program. The shell's PosData and IsLogin change only
// when a shell target is given.
void StoreUserInfo(const TJSONObject& userInfo, TLoginTargets targets) {
    TSession& s = targets.Session;
    const std::string posData = BuildPosData(userInfo, s.PosProgram);
    s.UserName = GetEscapedField(userInfo, "USER_NAME");
    s.KlvYN = GetEscapedField(userInfo, "KLV_YN");
    s.MembId = GetEscapedField(userInfo, "MEMBID");
    // Trimmed as the login reads it, so " Y " does not switch the back office off again here.
    s.HxpYN = Trim(userInfo.OptString("HXP_YN")) == "Y";
    if (targets.Shell) {
        targets.Shell->PosData = posData;
        targets.Shell->IsLogin = true;
    }
}

// Acts only on Succeeded. Without user info, just the four flags are taken, and the id and
// password are not kept.
void ApplyLoginReply(const TLoginReply& r, LoginSender sender, const std::string& id,
                     const std::string& password, TLoginTargets targets) {
    if (r.Outcome != TLoginReply::Succeeded)
        return;
    TSession& s = targets.Session;
    if (r.MusicYN)
        s.MusicYN = *r.MusicYN;
    if (r.CctvGbn)
        s.CctvGbn = *r.CctvGbn;
    if (r.PbizYN)
        s.PbizYN = *r.PbizYN;
    if (r.SedaYN)
        s.SedaYN = *r.SedaYN;
    if (!r.UserInfo)
        return;
    auto writeReg = [](const char* name, const std::string& value) {
        RegWriteString("SOFTWARE", "KWO", name, value); // a refused write changes nothing else
    };
    // The page login resets: no TRANS_PATH clears the session's, and no HXP_YN turns the back
    // office off, both in memory and in the registry.
    if (sender == LoginSender::Page) {
        s.TransPath = r.TransPath.value_or("");
        if (!r.HxpYN) {
            s.HxpYN = s.HxpYNStored = false;
            writeReg("HXP_YN", "N");
        } else {
            s.MembId = *r.MembId;
            s.HxpYN = s.HxpYNStored = *r.HxpYN == "Y";
            if (s.HxpYN) {
                writeReg("HXP_YN", "Y");
                writeReg("BOS_IP", *r.BosIp);
                writeReg("BOS_PORT", *r.BosPort);
            } else {
                writeReg("HXP_YN", "N");
            }
        }
    } else {
        // The main login keeps what it was not sent. It writes "N" only when the stored state was
        // on, and it never changes HxpYNStored.
        if (r.TransPath)
            s.TransPath = *r.TransPath;
        if (r.HxpYN) {
            s.MembId = *r.MembId;
            s.HxpYN = *r.HxpYN == "Y";
            if (s.HxpYN) {
                writeReg("HXP_YN", "Y");
                writeReg("BOS_IP", *r.BosIp);
                writeReg("BOS_PORT", *r.BosPort);
            } else if (s.HxpYNStored) {
                writeReg("HXP_YN", "N");
            }
        }
    }
    // StoreUserInfo runs last, so MembId ends as the escaped USER_INFO field and HxpYN as its own
    // reading of USER_INFO, over the values set above.
    s.LoginId = id;
    s.LoginPassword = password;
    StoreUserInfo(*r.UserInfo, targets);
}

// Other keys of an existing entry are kept. The flags are stored as 1 or 0 and the password sealed
// with `keyFile`. Writing to disk is left to the caller.
void StoreAutoInfo(TEncJSONObject& settings, bool saveId, bool autoLogin, const std::string& id,
                   const std::string& password, const std::string& keyFile) {
    const std::string name = ResourceString(IDS_SETTING_AUTOINFO);
    TJSONObject info;
    if (settings.Has(name) && !settings.IsNull(name))
        info = settings.GetJSONObject(name);
    info.Put("saveID", saveId ? 1 : 0);
    info.Put("autoLogin", autoLogin ? 1 : 0);
    info.Put("id", id);
    info.Put("passwd", SealPassword(password, keyFile));
    settings.Put(name, info);
}

// A missing, null or non-object entry gives the defaults. HasSaveId is kept apart from SaveId so
// callers can tell "never saved" from "off"; only the value 1 counts as on.
TAutoInfo ReadAutoInfo(const TEncJSONObject& settings, const std::string& keyFile) {
    TAutoInfo a;
    const std::string name = ResourceString(IDS_SETTING_AUTOINFO);
    if (!settings.Has(name) || settings.IsNull(name))
        return a;
    const auto* v = settings.Opt(name);
    if (!v || !v->is_object())
        return a;
    TJSONObject info = settings.GetJSONObject(name);
    a.HasSaveId = info.Has("saveID");
    a.SaveId = info.OptInt("saveID") == 1;
    a.HasAutoLogin = info.Has("autoLogin");
    a.AutoLogin = info.OptInt("autoLogin") == 1;
    a.Id = info.OptString("id");
    a.Password = UnsealPassword(info.OptString("passwd"), keyFile);
    return a;
}

std::string LoginRequestBody(LoginSender sender, const std::string& id, const std::string& password,
                             const std::string& posProgram, const std::string& tulkYn) {
    return sender == LoginSender::Page
               ? BuildPageLoginRequest(id, password, posProgram, tulkYn)
               : BuildMainLoginRequest(id, password, posProgram, ResourceString(IDS_KEY_USER_ENC));
}

ServiceOptions LoginReplyOptions() {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::Hide; // the login shows its message by its own rules
    return options;
}

// For the page login, a password-change reply makes the typed id and password the session's, since
// ApplyLoginReply takes nothing from non-successful replies and the password change opens with
// them.
TLoginReply TakeLoginReply(const TServiceReply& reply, LoginSender sender, const std::string& id,
                           const std::string& password, TLoginTargets targets) {
    TLoginReply r = ReadLoginReply(reply, sender);
    if (r.Outcome == TLoginReply::PasswordChange && sender == LoginSender::Page) {
        targets.Session.LoginId = id;
        targets.Session.LoginPassword = password;
    }
    ApplyLoginReply(r, sender, id, password, targets);
    return r;
}

// Synchronous: the reply is read in the calling thread. The POS program comes from the target
// session.
TLoginReply RunLogin(TWebProtocol& web, const std::string& baseUrl, LoginSender sender, const std::string& id,
                     const std::string& password, const std::string& tulkYn, TLoginTargets targets) {
    const TServiceReply reply = ServiceCall(
        web, baseUrl, kLoginService,
        LoginRequestBody(sender, id, password, targets.Session.PosProgram, tulkYn), LoginReplyOptions());
    return TakeLoginReply(reply, sender, id, password, targets);
}

void RunLogout(TWebProtocol& web, const std::string& baseUrl, TLoginTargets targets,
               const std::function<void()>& clearUrlCache) {
    // The local logout does not wait on the request. The pending action, merchant data and login
    // flag are cleared whatever the request returns. The session's LoginId and LoginPassword are
    // not touched here.
    if (targets.Shell)
        targets.Shell->PendingAction = paNone;
    // Posted without a body; its reply and its failure change nothing here.
    web.Request(baseUrl + kLogoutService, "POST", "", {}, {});
    if (targets.Shell) {
        targets.Shell->PosData.clear();
        targets.Shell->IsLogin = false;
    }
    // Pages the logged-out user saw must not stay in the browser's cache for the next one.
    if (clearUrlCache)
        clearUrlCache();
}

} // namespace kwo

namespace kwo {

// Any exception from loading the settings, reading the entry or a synchronous login ends in a
// message box, not in the caller.
void AutoLoginAtStart(TShellState& shell, const TLoginCall& login) {
    try {
        // Until the main window loads the settings file itself, a file that is there is read here;
        // without one there is nothing saved to log in with.
        if (!gSession.Settings && !gSession.DataDir.empty() &&
            std::filesystem::exists(gSession.DataDir + ResourceString(IDS_FILE_SETTING)))
            LoadLayoutSettings();
        if (!gSession.Settings || !gSession.WebProtocol)
            return;
        const TAutoInfo info = ReadAutoInfo(*gSession.Settings, DefaultLoginKeyFile());
        // Only an entry the login page wrote (it always writes saveID) logs in by itself: the one the
        // password change creates holds the password alone.
        if (!info.HasSaveId || !info.AutoLogin || info.Id.empty() || info.Password.empty())
            return;
        // With a `login` callback, the login is left to it and RunLogin is not called; without
        // one, the login runs here and blocks until the reply.
        if (login) {
            login(info.Id, info.Password);
            return;
        }
        RunLogin(*gSession.WebProtocol, ServiceBaseUrl(), LoginSender::Main, info.Id, info.Password, "",
                 {gSession, &shell});
    } catch (const std::exception& e) {
        ShowMessageBox(e.what());
    }
}

} // namespace kwo
