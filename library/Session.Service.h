#pragma once
// The service call every screen makes: ServiceCall on the session's client (gSession.WebProtocol)
// under the service base URL setting, so a screen names only its service and body.
//
//     TServiceReply reply = CallService(kNewsService, NewsRequest(4, page));
//     if (!reply.Success()) return;
//
// Before the session has a client (a test that never started one) the call is a failed transfer:
// it shows options.failureText like any other and gives Transferred == false.
#include "library/Lib.Service.h"

#include <string>
#include <string_view>

namespace kwo {

TServiceReply CallService(const std::string& service, std::string_view requestJson,
                          const ServiceOptions& options = {});
// The service base URL the calls go to (setting 65053).
std::string ServiceBaseUrl();

} // namespace kwo
