/*
 * Forwards a screen's service call to ServiceCall on the session's web client under the configured
 * base URL. Without a client, it shows options.failureText if that is set and returns a
 * default-constructed reply.
 */
#include "library/Session.Service.h"

#include "library/IMessageDialogs.h"
#include "library/Session.h"

namespace kwo {

std::string ServiceBaseUrl() {
    return ResourceString(IDS_URL_SERVICE_BASE);
}

TServiceReply CallService(const std::string& service, std::string_view requestJson,
                          const ServiceOptions& options) {
    if (!gSession.WebProtocol) {
        if (!options.failureText.empty())
            ShowMessageBox(options.failureText);
        return {};
    }
    return ServiceCall(*gSession.WebProtocol, ServiceBaseUrl(), service, requestJson, options);
}

} // namespace kwo
