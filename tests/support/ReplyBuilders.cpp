/*
 * Builds the service envelope as ordered JSON, so keys come out as RESULT, ERRCODE, MSG and then
 * OBJ. PagedReply and PagedResponder both end in SuccessReply; the responder slices one fixed row
 * list by the page each request names.
 */
#include "tests/support/ReplyBuilders.h"

namespace kwo::test {

std::string SuccessReply(const Json& obj, const std::string& msg) {
    Json reply = {{"RESULT", "SUCCESS"}, {"ERRCODE", ""}, {"MSG", msg}};
    // A discarded value, the default, means there is no payload, so OBJ is left out altogether.
    if (!obj.is_discarded())
        reply["OBJ"] = obj;
    return reply.dump();
}

std::string FailureReply(const std::string& errCode, const std::string& msg) {
    return Json{{"RESULT", "FAIL"}, {"ERRCODE", errCode}, {"MSG", msg}}.dump();
}

std::string PagedReply(std::vector<Json> rows, int totPage) {
    Json array = Json::array();
    for (Json& row : rows) {
        // TOTPAGE goes on every row as text. The rows are this function's own copies, so the
        // caller's rows are untouched.
        row["TOTPAGE"] = std::to_string(totPage);
        array.push_back(std::move(row));
    }
    return SuccessReply(array);
}

std::function<FakeService::Response(const FakeService::Request&)> PagedResponder(std::vector<Json> rows,
                                                                                 int pageSize) {
    return [rows = std::move(rows), pageSize](const FakeService::Request& request) {
        // CURRPAGE may come as text or as a number. A missing, unreadable or non-numeric value
        // serves page 0.
        int page = 0;
        try {
            const Json sent = request.Json();
            if (sent.contains("CURRPAGE"))
                page = sent["CURRPAGE"].is_string() ? std::stoi(sent["CURRPAGE"].get<std::string>())
                                                    : sent["CURRPAGE"].get<int>();
        } catch (const std::exception&) {
            page = 0;
        }
        // This is the last page index. For example, 25 rows at 10 a page give (25-1)/10 = 2, and
        // no rows give 0.
        const int last = rows.empty() ? 0 : (int(rows.size()) - 1) / pageSize;
        std::vector<Json> shown;
        // A negative page, or one past the end, selects no rows, so the reply is a success with an
        // empty array.
        for (int i = page * pageSize; i >= 0 && i < int(rows.size()) && i < (page + 1) * pageSize; ++i)
            shown.push_back(rows[size_t(i)]);
        FakeService::Response response;
        response.body = PagedReply(std::move(shown), last);
        return response;
    };
}

} // namespace kwo::test
