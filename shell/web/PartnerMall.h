#pragma once
// The partner food mall's log-on, one for both roads to the mall (the main window's menu entry and
// the mall screen): the request for the merchant's sealed log-on text, its reading, and the form post
// the mall's log-on page takes it in.
#include "library/Lib.Service.h"

#include <optional>
#include <string>

namespace kwo {

inline constexpr const char* kPosMallService = "TULK_POSMALL_001.jt";

std::string PosMallRequest(const std::string& userId);

// The mall data of a successful reply: OBJ.enc_reqdata exactly as received; nullopt when the reply
// holds no such text.
std::optional<std::string> MallDataOf(const TServiceReply& reply);

// Asks the service for the merchant's mall data (messages shown unless E000, as `options` set the
// rest); nullopt when there is none, after the user was told of a reply without it.
std::optional<std::string> FetchMallData(const std::string& userId, ServiceOptions options = {});

// The form post: "reqdata=" and the mall data, percent-encoded with "&" kept, as the mall expects it.
std::string MallPostText(const std::string& mallData);

} // namespace kwo
