/*
 * Builds the mall service's request from the user id, asks the service, reads OBJ.enc_reqdata from
 * the reply and wraps it as the form body for the mall's log-on page.
 */
#include "shell/web/PartnerMall.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Service.h"

namespace kwo {

std::string PosMallRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

std::optional<std::string> MallDataOf(const TServiceReply& reply) {
    if (!reply.HasObj())
        return std::nullopt;
    const JsonValue* obj = reply.Json.Opt("OBJ");
    if (!obj || !obj->is_object())
        return std::nullopt;
    auto data = obj->find("enc_reqdata");
    if (data == obj->end() || !data->is_string())
        return std::nullopt;
    return data->get<std::string>();
}

std::optional<std::string> FetchMallData(const std::string& userId, ServiceOptions options) {
    // The caller's message setting is overridden. Every other option stays as passed.
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = CallService(kPosMallService, PosMallRequest(userId), options);
    // A failed call, or one without OBJ, returns without the box below.
    if (!reply.Success() || !reply.HasObj())
        return std::nullopt;
    std::optional<std::string> data = MallDataOf(reply);
    // Only a reply that holds OBJ but no enc_reqdata string reaches this box.
    if (!data)
        ShowMessageBox("TULK_POSMALL_001 사용자정보 수신오류.!");
    return data;
}

std::string MallPostText(const std::string& mallData) {
    return TWebProtocol::URLEncodeKeepAmpersand("reqdata=" + mallData);
}

} // namespace kwo
