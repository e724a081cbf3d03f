#pragma once
// The mobile-phone identity check without its dialog: the input checks, the three request bodies,
// and the flow from the code request through resends to the confirm, with the kept certification
// record the resend and the confirm read their values from.
#include "library/Lib.JSON.h"
#include "shell/account/uIDSearch.Model.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace kwo {

inline constexpr const char* kCertRequestService = "TULK_COMM_001.jt";
inline constexpr const char* kCertConfirmService = "TULK_COMM_002.jt";
inline constexpr const char* kCertResendService = "TULK_COMM_003.jt";

// The carriers in the order of their buttons, as the request names them.
inline constexpr std::array<const char*, 4> kCarrierCodes{"SKT", "KTF", "LGT", "SKM"};

struct TAuthInput {
    // 1 use of personal information, 2 processing of unique identifiers, 3 carrier terms,
    // 4 service terms.
    std::array<bool, 4> Consents{};
    std::string Name;
    TPhoneParts Phone;
    int Carrier = -1; // index into kCarrierCodes; -1 none chosen
    std::string BirthDay;
    int Sex = -1; // 0 or 1 ("gender" as sent); -1 none chosen
    bool Foreigner = false;
};

// The first failing check's text, "" when the code may be requested.
std::string CheckAuthInput(const TAuthInput& input);

// `date` is the local time as "YYYYMMDDHHMMSS"; `random` 0..999999 makes two requests of one second
// differ.
std::string BuildCertRequest(const TAuthInput& input, const std::string& date, unsigned random);
// Both read "r_certNum" and "r_check_1".."r_check_3" of the kept reply's "OBJ"; a missing value
// raises the reader's not-found error and nothing is sent.
std::string BuildCertResendRequest(const TJSONObject& kept);
std::string BuildCertConfirmRequest(const TJSONObject& kept, const std::string& code);

class TAuthFlow {
public:
    enum TPage { InputPage, CodePage, Confirmed };

    // The local time as "YYYYMMDDHHMMSS" and a random number 0..999999; tests pin them.
    std::function<std::string()> Now;
    std::function<unsigned()> Random;

    TAuthFlow();

    TPage Page = InputPage;
    // Set when the code is requested.
    std::string UserName, PhoneNo;
    // The confirm reply's "OBJ" once confirmed.
    TJSONObject CertResult;
    // The last code request's or resend's reply (RequestReply).
    const std::optional<TJSONObject>& Kept() const { return KeptReply; }

    // The code request (after CheckAuthInput passed): true when the code page shows.
    bool RequestCode(const TServiceCaller& call, const TAuthInput& input);
    // The resend: the reply replaces the kept one whatever its result; true when the server sent
    // the code again (the caller says so).
    bool Resend(const TServiceCaller& call);
    // The confirm with the typed code (sent as it stands, empty too): true when confirmed.
    bool Confirm(const TServiceCaller& call, const std::string& code);

private:
    const TJSONObject& KeptOrEmpty() const;
    std::optional<TJSONObject> KeptReply;
};

} // namespace kwo
