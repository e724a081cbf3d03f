#include "shell/web/PartnerMall.h"

#include "library/Lib.WebProtocol.h"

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

std::string MallPostText(const std::string& mallData) {
    return TWebProtocol::URLEncodeKeepAmpersand("reqdata=" + mallData);
}

} // namespace kwo
