#pragma once
// Reply texts for FakeService in the service envelope, so tests script replies by what they mean:
//
//     fake.Reply(kNewsService, SuccessReply(nlohmann::ordered_json::array({...})));
//     fake.Reply(kNoticeService, PagedReply({row1, row2}, 3));      // TOTPAGE 3 on every row: 4 pages
//     fake.Reply(kNoticeService, FailureReply("E01", "조회된 데이터가 없습니다."));
//     fake.ReplyWith(kNoticeService, PagedResponder(rows, 10));     // answers the page asked for
#include "tests/support/FakeService.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kwo::test {

using Json = nlohmann::ordered_json;

// {"RESULT":"SUCCESS","ERRCODE":"","MSG":"","OBJ":obj} (OBJ left out when it is discarded()).
std::string SuccessReply(const Json& obj = Json::value_t::discarded, const std::string& msg = {});
// {"RESULT":"FAIL","ERRCODE":code,"MSG":msg}.
std::string FailureReply(const std::string& errCode, const std::string& msg = {});
// A success whose OBJ holds `rows`, each given "TOTPAGE" (as text, as the servers send it).
std::string PagedReply(std::vector<Json> rows, int totPage);
// A responder for FakeService::ReplyWith serving `rows` `pageSize` a page: the page the request's
// "CURRPAGE" asks for, TOTPAGE the last page index; an empty success past the end.
std::function<FakeService::Response(const FakeService::Request&)> PagedResponder(std::vector<Json> rows,
                                                                                 int pageSize);

#ifdef KWO_SOURCE_DIR
// A reply the local service stand-in ships (tools/kwo-standin/fixtures/<name>), so a screen's test
// reads what the run command shows.
inline std::string StandinFixture(const std::string& name) {
    std::ifstream file(KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}
#endif

} // namespace kwo::test
