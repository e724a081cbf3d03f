#pragma once
// The two requests of the session module itself: the usage log every screen action reports, and
// the password-cycle check the menus make before they open the affiliated service's page.
//
// The screens call the short forms, which read gSession (its clients, setting 65053 for the service
// base URL and setting 65034 for the key); the long forms take them as arguments.
#include "library/Lib.JSON.h"

#include <string>

namespace kwo {

class TWebProtocol;

inline constexpr const char* kUsageLogService = "TULK_COMM_005.jt";
inline constexpr const char* kPasswordCycleService = "TULK_MEMB_019.jt";

// Reports a five-digit usage code; an empty code sends nothing. The reply is not read and nothing
// is ever shown; the log client's short time-out bounds the wait.
void SendUsageLog(TWebProtocol& logProtocol, const std::string& baseUrl, const std::string& code);
// On gSession.LogProtocol; nothing is sent before the session has started.
void SendUsageLog(const std::string& code);

// The USER_ENC value: "<id>||<password>" in the ANSI code page, SEED-enciphered (zero padding) and
// Base64-encoded under `key`. Empty when the key is empty.
std::string UserEncText(const std::string& userId, const std::string& password, const std::string& key);

// Results of CheckPasswordCycle.
enum PasswordCycle : int {
    pcCurrent = 0,        // the password is current
    pcChangeRequired = 1, // the server asks for a change (the user was told)
    pcNotPartner = 2,     // "ERRCODE" "E03"
    pcFailed = -1,        // transport failure, a shown server message, or an unusable reply
};

int CheckPasswordCycle(TWebProtocol& web, const std::string& baseUrl, const std::string& key,
                       const std::string& userId, const std::string& password);
// On gSession.WebProtocol; the menus pass gSession.LoginId and gSession.LoginPassword.
int CheckPasswordCycle(const std::string& userId, const std::string& password);

// The certification code check of the messaging dialog ("TULK_COMM_033.jt").
std::string CertificationRequest(const std::string& companyNo, const std::string& senderPhone,
                                 const std::string& requestId, const std::string& code);
struct TCertificationAnswer {
    std::string Message; // RESULT_MSG, shown to the user
    bool Accepted = false;
};
// The answer of a successful reply with an OBJ; raises the JSON reader's error when RESULT_MSG or
// RESULT_FLAG is missing.
TCertificationAnswer ReadCertificationAnswer(const TJSONObject& obj);

} // namespace kwo
