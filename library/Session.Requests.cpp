/*
 * Builds and sends the session's own service requests: a usage log whose reply is ignored, the
 * password-cycle check that turns a service reply into a PasswordCycle value, and the
 * certification request body and its answer. Each body is JSON made by FormatRequest from a
 * template and its values. The short overloads take the client, base URL and key from gSession;
 * without a log client nothing is sent, and without a web client the check shows the
 * transfer-failure text and returns pcFailed.
 */
#include "library/Session.Requests.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Lib.Service.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"

namespace kwo {

void SendUsageLog(TWebProtocol& logProtocol, const std::string& baseUrl, const std::string& code) {
    if (code.empty())
        return;
    // The result of ServicePost is discarded, and USE_MASS is always sent as "2".
    ServicePost(logProtocol, baseUrl, kUsageLogService,
                FormatRequest(R"({"TR_CODE":"%s","USE_MASS":"%s"})", {code, "2"}));
}

std::string UserEncText(const std::string& userId, const std::string& password, const std::string& key) {
    std::string enc;
    // The id and password are joined by "||" and converted from UTF-8 to CP949 before enciphering;
    // any result other than crOk gives an empty text, which is then sent as USER_ENC.
    if (EncryptData(cmSeedZero, Utf8ToCp949(userId + "||" + password), enc, key) != crOk)
        return {};
    return enc;
}

int CheckPasswordCycle(TWebProtocol& web, const std::string& baseUrl, const std::string& key,
                       const std::string& userId, const std::string& password) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::Hide; // shown below, except for "E03"
    TServiceReply reply =
        ServiceCall(web, baseUrl, kPasswordCycleService,
                    FormatRequest(R"({"USER_ENC":"%s"})", {UserEncText(userId, password, key)}), options);
    // A failed transfer or an unparsable reply returns pcFailed without a message from this
    // function.
    if (!reply.Transferred || !reply.Parsed)
        return pcFailed;
    if (!reply.HasResult()) {
        ShowMessageBox("PBIZ 패스워드 변경여부체크 데이터를 받지 못하였습니다.");
        return pcFailed;
    }
    // The order of checks matters: SUCCESS comes first, then any message (E03 silently as
    // pcNotPartner, every other message shown), and only a reply with no message is tested for the
    // change page.
    if (reply.Result == "SUCCESS")
        return pcCurrent;
    if (!reply.Msg.empty()) {
        if (reply.ErrCode == "E03")
            return pcNotPartner;
        ShowMessageBox(reply.Msg);
        return pcFailed;
    }
    if (reply.MovePage == "IMSI_CHAGE_PWD") {
        ShowMessageBox("비밀번호 변경주기가 지났습니다. 비밀번호를 변경해 주십시오!");
        return pcChangeRequired;
    }
    return pcFailed;
}

void SendUsageLog(const std::string& code) {
    if (gSession.LogProtocol)
        SendUsageLog(*gSession.LogProtocol, ResourceString(IDS_URL_SERVICE_BASE), code);
}

int CheckPasswordCycle(const std::string& userId, const std::string& password) {
    if (!gSession.WebProtocol) {
        ShowMessageBox(kTransferFailedText);
        return pcFailed;
    }
    return CheckPasswordCycle(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                              ResourceString(IDS_KEY_USER_ENC), userId, password);
}

std::string CertificationRequest(const std::string& companyNo, const std::string& senderPhone,
                                 const std::string& requestId, const std::string& code) {
    return FormatRequest(R"({"COMPNO":"%s","SEND_PHONENO":"%s","REQ_ID":"%s","CERTI_CODE":"%s"})",
                         {companyNo, senderPhone, requestId, code});
}

TCertificationAnswer ReadCertificationAnswer(const TJSONObject& obj) {
    TCertificationAnswer answer;
    answer.Message = obj.GetString("RESULT_MSG");
    // Only the exact text "true" is accepted; "TRUE" or "1" give false.
    answer.Accepted = obj.GetString("RESULT_FLAG") == "true";
    return answer;
}

} // namespace kwo
