#pragma once
// The login request and its reply, without any window: both senders' request bodies, the reading
// of the reply into what the login does next, the merchant data built from the user information,
// and the taking over of the reply's flags into the session, the registry and the shell state.
//
// A reply is read whole before anything is taken over, so a reply that fails to read (a missing
// MEMBID beside HXP_YN) changes nothing at all.
//
// Ids and passwords are kept as typed everywhere (session, settings); they are escaped once, when
// a request body is built, so a password holding `"` or `\` logs in the same on every try.
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <functional>
#include <optional>
#include <string>

namespace kwo {

class TWebProtocol;
class TEncJSONObject;
class TShellState;
struct TSession;

inline constexpr const char* kLoginService = "TULK_LOGI_001.jt";
inline constexpr const char* kLogoutService = "TULK_LOGI_002.jt";

// gSession.PosProgram, or "8001" when that is empty.
std::string LoginPosProgram(const std::string& posProgram);

// The login page's body: typed id and password, the POS program, TULK_YN ("" or "Y").
std::string BuildPageLoginRequest(const std::string& id, const std::string& password,
                                  const std::string& posProgram, const std::string& tulkYn);
// TfMain.Login's body: empty USER_ID and PASSWD, and USER_ENC over the escaped id and password.
std::string BuildMainLoginRequest(const std::string& id, const std::string& password,
                                  const std::string& posProgram, const std::string& key);

// A user-information value as the merchant data holds it: "" when absent or null, else the text
// with backslashes doubled and double quotes escaped.
std::string GetEscapedField(const TJSONObject& userInfo, const std::string& key);
// The 42-key merchant data text, byte for byte as the program writes it.
std::string BuildPosData(const TJSONObject& userInfo, const std::string& posProgram);

enum class LoginSender { Page, Main };

// What a reply asks for, read in full before anything is applied.
struct TLoginReply {
    enum TKind {
        TransferFailed, // "통신에 실패하였습니다." shown
        NoResult,       // "로그인 데이터를 받지 못하였습니다." shown
        Stopped,        // "E02": the message shown, nothing else
        Failed,         // a failure; its message shown at most once
        PasswordChange, // "E05" failure: the password change opens
        TermsAgreement, // OBJ TULK_YN "N" (login page only): the re-agreement opens
        Succeeded,
    } Outcome = TransferFailed;
    bool MessageShown = false;
    bool ChangePasswordAfter = false; // a MOVEPAGE that asks for my info with the password change
    bool HasObj = false;              // a successful reply carried a non-null OBJ
    // Flags of OBJ, each only when present and not null.
    std::optional<std::string> MusicYN, CctvGbn, PbizYN, SedaYN;
    // USER_INFO, when present and not null.
    std::optional<TJSONObject> UserInfo;
    std::optional<std::string> TransPath;
    std::optional<std::string> HxpYN, MembId, BosIp, BosPort; // HxpYN trimmed; set together
};

// Reads a reply by the sender's rules and shows the messages the rules show. Raises JSONException
// when a value the rules read with a raising getter is missing (MEMBID beside HXP_YN).
TLoginReply ReadLoginReply(const TServiceReply& reply, LoginSender sender);

// Where the login's results go.
struct TLoginTargets {
    TSession& Session;
    TShellState* Shell = nullptr; // PosData and IsLogin
};

// Takes over a read reply (only for Succeeded / PasswordChange with user information): the flags,
// the registry values, the login values, the merchant data. `id` and `password` are as typed.
void ApplyLoginReply(const TLoginReply& reply, LoginSender sender, const std::string& id,
                     const std::string& password, TLoginTargets targets);

// StoreUserInfo: the merchant data, the user's name, KLV and member flags, IsLogin.
void StoreUserInfo(const TJSONObject& userInfo, TLoginTargets targets);

// The "autoinfo" object of the settings after a login from the page (the password sealed).
void StoreAutoInfo(TEncJSONObject& settings, bool saveId, bool autoLogin, const std::string& id,
                   const std::string& password, const std::string& keyFile);

// The saved id and password of "autoinfo"; the password unsealed (a plain older value reads as
// it stands). Empty values when the settings hold none.
struct TAutoInfo {
    bool HasSaveId = false, SaveId = false, HasAutoLogin = false, AutoLogin = false;
    std::string Id, Password;
};
TAutoInfo ReadAutoInfo(const TEncJSONObject& settings, const std::string& keyFile);

// One whole login: request, reply, take-over. Returns the read reply (Outcome tells the caller
// which screen opens next). A reply that raises while being read propagates (the default handler).
TLoginReply RunLogin(TWebProtocol& web, const std::string& baseUrl, LoginSender sender, const std::string& id,
                     const std::string& password, const std::string& tulkYn, TLoginTargets targets);

// RunLogin's second half, for a login request sent elsewhere (`LoginRequestBody`, posted beside the
// window): reads the reply, shows its messages, takes it over.
std::string LoginRequestBody(LoginSender sender, const std::string& id, const std::string& password,
                             const std::string& posProgram, const std::string& tulkYn);
ServiceOptions LoginReplyOptions();
TLoginReply TakeLoginReply(const TServiceReply& reply, LoginSender sender, const std::string& id,
                           const std::string& password, TLoginTargets targets);

// Logout: the request (its failure ignored), the merchant data emptied, IsLogin false, pending
// action cleared, then `clearUrlCache` (the embedded browser's cache). The session's login values
// stay, and so does the CACHE folder: it is where the user saves downloaded files.
void RunLogout(TWebProtocol& web, const std::string& baseUrl, TLoginTargets targets,
               const std::function<void()>& clearUrlCache);

} // namespace kwo

namespace kwo {

// The automatic login at start: with "autoinfo" autoLogin 1, TfMain.Login with the saved id and
// password (`login`, or RunLogin on the session's client when none is given). Loads the settings
// file when nobody has yet. Nothing raises out of it: a reply that cannot be read is shown and the
// program starts logged out.
using TLoginCall = std::function<void(const std::string& id, const std::string& password)>;
void AutoLoginAtStart(TShellState& shell, const TLoginCall& login = {});

} // namespace kwo
