// kwo-standin: answers the services of the screens (weather, news, notices, the advice board, login,
// logout, usage log) from fixture files, and serves a payment page, so KWO can run on a machine
// without the company's servers. It listens on 127.0.0.1 only.
//
//   kwo-standin [--port N] [--fixtures DIR]
//
// A POST to /<service>.jt is answered with DIR/<service>.json; when DIR/<service>.cases.json exists, its
// first case whose "when" values all equal the request's reqdata values answers with its "reply" instead
// (so a screen can be walked through a failure too: a wrong code, an empty search), and a request naming
// a TR_CODE with a fixture of its own gets DIR/<service>_<TR_CODE>.json (the product lists of each kind).
// A paged list (a request with "SZ" and "CURRPAGE" whose fixture holds an array of rows) gets the rows of
// the page it asked for, each with the list's last page number in "TOTPAGE". GET /kmcis/<page>.html gives
// DIR/kmcis/<page>.html (the identity check's terms pages). The download pages answer a GET with the file
// DIR/attachments/<lFileName>.<fileExt>. The weather page with DIR/weather_<city code>.json when there is
// one, else DIR/weather.json. A service without a fixture gets a failure envelope with an empty message,
// so the program shows nothing for it. A payment page (/<page>.vt) is DIR/<page>.html when there is one,
// else DIR/payment.html, with the posted product and buyer names and order number put in; its buttons end the
// flow as the payment site does ("pgreturn://1001" paid, "pgreturn://1002" not paid). Each request is logged
// on standard error (bodies are not: the login request carries the password).
//
// A second base address stands in for the affiliated service's account host: a POST to
// /scraping/<service>.do is answered from DIR/scraping/<service>.json (or its .cases.json), sent in
// the ANSI code page as that host answers.
// standard error (bodies are not: the login request carries the password). The music partner's sign-up
// page (POST /partnership/kelvane/agreement), its completion page and its player (GET /player/main) are
// DIR/partner/agreement.html (with the posted fields put in), complete.html and player.html; the hair-salon
// partner's CRM log-on page (GET /crmlogon/default.asp) is DIR/partner/crm.html with the data it received.
// Any other partner page (/.../<page>.do or .html, GET or POST) is DIR/partner/<page>.html showing the
// fields it was given. The back office (GET /bos) is DIR/backoffice.html. "{{STANDIN_PORT}}" in a
// service's reply becomes the port the stand-in listens on.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <regex>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <sstream>
#include <string>
#include <sys/socket.h>

namespace {

httplib::Server* gServer = nullptr;

void Stop(int) {
    if (gServer)
        gServer->stop();
}

bool ReadFile(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Service names are letters, digits and underscores; anything else never reaches the file system.
bool IsServiceName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// The reply of the first case of `casesFile` that matches the request's reqdata; false when none does
// (or the file or the request does not read).
bool MatchCase(const std::filesystem::path& casesFile, const httplib::Request& req, std::string& reply) {
    std::string text;
    if (!ReadFile(casesFile, text))
        return false;
    const auto cases = nlohmann::json::parse(text, nullptr, false);
    const auto request = nlohmann::json::parse(req.get_param_value("reqdata"), nullptr, false);
    if (!cases.is_array() || !request.is_object())
        return false;
    for (const auto& c : cases) {
        if (!c.is_object() || !c.contains("when") || !c["when"].is_object() || !c.contains("reply"))
            continue;
        bool all = true;
        for (const auto& [key, value] : c["when"].items())
            all = all && request.contains(key) && request[key] == value;
        if (all) {
            reply = c["reply"].dump();
            return true;
        }
    }
    return false;
}

// A file name part of a download query: letters, digits, "_" and "-" only.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
            return false;
    return true;
}

// The page of a paged list the request asks for; the fixture unchanged for anything else.
std::string PageOf(const std::string& fixture, const std::string& reqdata) {
    try {
        const auto request = nlohmann::json::parse(reqdata);
        auto reply = nlohmann::ordered_json::parse(fixture);
        if (!request.is_object() || !request.contains("SZ") || !request.contains("CURRPAGE") ||
            !reply.is_object() || !reply.contains("OBJ") || !reply["OBJ"].is_array())
            return fixture;
        const int size = std::stoi(request["SZ"].get<std::string>());
        const int page = std::stoi(request["CURRPAGE"].get<std::string>());
        const auto& rows = reply["OBJ"];
        const int count = static_cast<int>(rows.size());
        if (size <= 0 || page < 0)
            return fixture;
        const int lastPage = count == 0 ? 0 : (count - 1) / size;
        auto slice = nlohmann::ordered_json::array();
        for (int i = page * size; i < count && i < (page + 1) * size; ++i) {
            auto row = rows[static_cast<std::size_t>(i)];
            if (row.is_object())
                row["TOTPAGE"] = std::to_string(lastPage);
            slice.push_back(row);
        }
        reply["OBJ"] = slice;
        return reply.dump();
    } catch (const std::exception&) {
        // A request in the ANSI code page or a value that is no number: the whole list.
        return fixture;
    }
}

// The value of `key` in the posted JSON text, or "" (the body mixes UTF-8 and the ANSI code page, so
// it is searched, not parsed).
std::string PostedValue(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"((?:[^\"\\\\]|\\\\.)*)\"");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : std::string();
}

std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void Fill(std::string& page, const std::string& place, const std::string& value) {
    for (std::size_t at = page.find(place); at != std::string::npos;
         at = page.find(place, at + value.size())) {
        page.replace(at, place.size(), value);
    }
}

// The account host answers in code page 949.
std::string ToCp949(const std::string& utf8) {
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return utf8;
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!ok)
        return utf8;
    out.resize(out.size() - outLeft);
    return out;
}

// The HTTP library reads a form body itself only up to its form limit (8,192 bytes) and answers
// anything longer with 413; the service takes bodies of many megabytes (an MMS with its picture, a
// send to thousands, a workbook import). So every POST route reads its body through a content
// reader, which only the payload limit below holds, and parses the form fields from it here.
constexpr std::size_t kMaxBody = 64u << 20;

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

httplib::Server::HandlerWithContentReader WithWholeBody(Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
        httplib::Request full = req;
        reader([&full](const char* data, std::size_t length) {
            full.body.append(data, length);
            return true;
        });
        if (full.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            httplib::detail::parse_query_text(full.body, full.params);
        handler(full, res);
    };
}

} // namespace

int main(int argc, char** argv) {
    int port = 18080;
    std::filesystem::path fixtures = std::filesystem::path(argv[0]).parent_path() / "standin";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*argv[i] == '\0' || *end != '\0' || value < 1 || value > 65535) {
                std::fprintf(stderr, "kwo-standin: no port number: %s\n", argv[i]);
                return 2;
            }
            port = static_cast<int>(value);
        } else if (arg == "--fixtures" && i + 1 < argc)
            fixtures = argv[++i];
        else {
            std::fprintf(stderr, "usage: kwo-standin [--port N] [--fixtures DIR]\n");
            return 2;
        }
    }

    httplib::Server server;
    gServer = &server;
    // The library's own socket options share the port (SO_REUSEPORT): a second stand-in, or any
    // server that shares it too, would then bind beside the first and the kernel would split the
    // program's connections between them. Only the address is reused, so that a restart is not held
    // up by the last run's closing connections, and a port in use is refused.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // A reply goes out as headers and body in two writes; without this the body waits for the
    // client's delayed acknowledgement (some 40 ms on a reused connection), which no real server
    // adds and which would stand in every measured start.
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(kMaxBody);
    // Addresses in replies that lead back here (the back office, a news item's sponsor) name this
    // stand-in's port, whichever it was given: never another server on this machine or the network.
    const std::string ownPort = std::to_string(port);
    auto reply = [&](httplib::Response& res, std::string body) {
        Fill(body, "{{STANDIN_PORT}}", ownPort);
        res.set_content(body, "application/json; charset=utf-8");
    };
    auto answer = [&](const std::string& name, httplib::Response& res, const std::string& reqdata = {}) {
        std::string body;
        if (IsServiceName(name) && ReadFile(fixtures / (name + ".json"), body)) {
            if (!reqdata.empty())
                body = PageOf(body, reqdata);
            reply(res, std::move(body));
            return;
        }
        res.set_content(R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"","MOVEPAGE":null,"OBJ":null})",
                        "application/json; charset=utf-8");
    };
    server.Post(R"(/(?:.*/)?([A-Za-z0-9_]+)\.jt)",
                WithWholeBody([&](const httplib::Request& req, httplib::Response& res) {
                    std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
                    const std::string name = req.matches[1];
                    std::string body;
                    if (IsServiceName(name) && MatchCase(fixtures / (name + ".cases.json"), req, body)) {
                        reply(res, std::move(body));
                        return;
                    }
                    const std::string trCode = PostedValue(
                        req.has_param("reqdata") ? req.get_param_value("reqdata") : std::string(), "TR_CODE");
                    if (!trCode.empty() && IsServiceName(name + "_" + trCode) &&
                        ReadFile(fixtures / (name + "_" + trCode + ".json"), body)) {
                        reply(res, std::move(body));
                        return;
                    }
                    answer(name, res, req.get_param_value("reqdata"));
                }));
    // The affiliated service's account host, a base address of its own.
    server.Post(R"(/scraping/([A-Za-z0-9_]+)\.do)",
                WithWholeBody([&](const httplib::Request& req, httplib::Response& res) {
                    std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
                    const std::string name = req.matches[1];
                    const auto folder = fixtures / "scraping";
                    std::string reply;
                    if (!(IsServiceName(name) && MatchCase(folder / (name + ".cases.json"), req, reply)) &&
                        !(IsServiceName(name) && ReadFile(folder / (name + ".json"), reply)))
                        reply = R"({"RESULT":"FAIL","ERRCODE":"E999","MSG":"","OBJ":null})";
                    res.set_content(ToCp949(reply), "application/json; charset=euc-kr");
                }));
    // The attachment download pages.
    server.Get(R"(/(?:.*/)?(?:TULK_COMM_027\.jt|TULK_BBS/LinkFile\.jsp))",
               [&](const httplib::Request& req, httplib::Response& res) {
                   std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
                   const std::string name = req.get_param_value("lFileName");
                   const std::string ext = req.get_param_value("fileExt");
                   std::string bytes;
                   if (IsPlainName(name) && IsPlainName(ext) &&
                       ReadFile(fixtures / "attachments" / (name + "." + ext), bytes)) {
                       res.set_content(bytes, "application/octet-stream");
                       return;
                   }
                   res.status = 404;
                   res.set_content("no such file", "text/plain");
               });
    server.Post(R"(/(?:.*/)?weather\.do)",
                WithWholeBody([&](const httplib::Request& req, httplib::Response& res) {
                    std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
                    // A city with a fixture of its own (weather_<code>.json) gets it; every other city the
                    // default.
                    const std::string loc = req.get_param_value("loc");
                    std::string body;
                    if (!loc.empty() && IsServiceName(loc) &&
                        ReadFile(fixtures / ("weather_" + loc + ".json"), body)) {
                        res.set_content(body, "application/json; charset=utf-8");
                        return;
                    }
                    answer("weather", res);
                }));
    // The identity-verification service's terms pages, as static files.
    server.Get(R"(/(?:.*/)?kmcis/([A-Za-z0-9_]+)\.html)",
               [&](const httplib::Request& req, httplib::Response& res) {
                   std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
                   std::string body;
                   if (ReadFile(fixtures / "kmcis" / (std::string(req.matches[1]) + ".html"), body))
                       res.set_content(body, "text/html; charset=utf-8");
                   else
                       res.status = 404;
               });
    auto paymentPage = [&](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
        const std::string name = req.matches[1];
        std::string page;
        if (!(IsServiceName(name) && ReadFile(fixtures / (name + ".html"), page)) &&
            !ReadFile(fixtures / "payment.html", page)) {
            res.status = 404;
            res.set_content("no payment page", "text/plain");
            return;
        }
        const std::string order = req.has_param("reqdata") ? req.get_param_value("reqdata") : std::string();
        const std::string payType = PostedValue(order, "PAY_TYPE");
        Fill(page, "{{GOODS_NAME}}", HtmlText(PostedValue(order, "GOODS_NAME")));
        Fill(page, "{{BUYERNAME}}", HtmlText(PostedValue(order, "BUYERNAME")));
        Fill(page, "{{OID}}", HtmlText(PostedValue(order, "OID")));
        Fill(page, "{{PAY_TYPE}}",
             payType == "9"   ? "휴대폰"
             : payType == "1" ? "신용카드"
                              : HtmlText(payType));
        res.set_content(page, "text/html; charset=utf-8");
    };
    server.Post(R"(/(?:.*/)?([A-Za-z0-9_]+)\.vt)", WithWholeBody(paymentPage));
    server.Get(R"(/(?:.*/)?([A-Za-z0-9_]+)\.vt)", paymentPage);
    // The music partner's pages: its sign-up page shows what was posted (and whether the partner's
    // authorization header came, never its value) with a button to its completion page; its player.
    server.Post(
        R"(/partnership/kelvane/agreement)",
        WithWholeBody([&](const httplib::Request& req, httplib::Response& res) {
            std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
            std::string page;
            if (!ReadFile(fixtures / "partner" / "agreement.html", page)) {
                res.status = 404;
                return;
            }
            for (const char* field : {"allianceCode", "allianceId", "shopName", "email", "brn", "president"})
                Fill(page, std::string("{{") + field + "}}",
                     HtmlText(req.has_param(field) ? req.get_param_value(field) : std::string()));
            const std::string auth = req.get_header_value("Authorization");
            Fill(page, "{{authorization}}", auth.rfind("Basic ", 0) == 0 ? "Basic (받음)" : "(없음)");
            res.set_content(page, "text/html; charset=utf-8");
        }));
    auto partnerPage = [&](const char* file) {
        return [&fixtures, file](const httplib::Request& req, httplib::Response& res) {
            std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
            std::string page;
            if (ReadFile(fixtures / "partner" / file, page))
                res.set_content(page, "text/html; charset=utf-8");
            else
                res.status = 404;
        };
    };
    server.Get(R"(/partnership/kelvane/complete)", partnerPage("complete.html"));
    server.Get(R"(/player/main)", partnerPage("player.html"));
    // The hair-salon partner's CRM shows the log-on data it received.
    server.Get(R"(/crmlogon/default\.asp)", [&](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
        std::string page;
        if (!ReadFile(fixtures / "partner" / "crm.html", page)) {
            res.status = 404;
            return;
        }
        Fill(page, "{{setData}}",
             HtmlText(req.has_param("setData") ? req.get_param_value("setData") : std::string()));
        res.set_content(page, "text/html; charset=utf-8");
    });
    // Stand-in partner pages (DIR/partner/<page>.html for /.../<page>.do or .html): each shows what
    // it was given, the query's and the posted form's fields, so the screens' addresses and posts
    // can be read on the page.
    auto fieldsPage = [&](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "kwo-standin: %s %s\n", req.method.c_str(), req.path.c_str());
        const std::string name = req.matches[1];
        std::string page;
        if (!(IsServiceName(name) && ReadFile(fixtures / "partner" / (name + ".html"), page))) {
            res.status = 404;
            res.set_content("no such partner page", "text/plain");
            return;
        }
        std::string fields;
        for (const auto& [key, value] : req.params)
            fields += "<tr><th>" + HtmlText(key) + "</th><td>" + HtmlText(value) + "</td></tr>";
        Fill(page, "{{FIELDS}}", fields);
        Fill(page, "{{METHOD}}", HtmlText(req.method));
        res.set_content(page, "text/html; charset=utf-8");
    };
    server.Get(R"(/(?:.*/)?([A-Za-z0-9_]+)\.(?:do|html))", fieldsPage);
    server.Post(R"(/(?:.*/)?([A-Za-z0-9_]+)\.(?:do|html))", WithWholeBody(fieldsPage));
    // The back office of a member that has one (the login of "owner" names this stand-in as its
    // address): a page of its own, so the tile never opens an address on anyone's network.
    server.Get(R"(/bos/?)", [&](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "kwo-standin: %s\n", req.path.c_str());
        std::string page;
        if (ReadFile(fixtures / "backoffice.html", page))
            res.set_content(page, "text/html; charset=utf-8");
        else
            res.status = 404;
    });
    // The update check asks for the download list at every start. There is none here, which the
    // updater takes as nothing to update; said once in plain words, not as an unknown request.
    server.Get(R"(/(?:.*/)?update\.jsn(?:\.sig)?)", [](const httplib::Request& req, httplib::Response& res) {
        std::fprintf(stderr, "kwo-standin: %s: no update list here, so no update\n", req.path.c_str());
        res.status = 404;
        res.set_content("no update list", "text/plain");
    });
    // Called for every failing status too: a route that answered with one has said what it had to.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            std::fprintf(stderr, "kwo-standin: no answer for %s %s\n", req.method.c_str(), req.path.c_str());
            res.set_content("not found", "text/plain");
            return httplib::Server::HandlerResponse::Handled;
        }));

    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    if (!server.bind_to_port("127.0.0.1", port)) {
        const int why = errno;
        if (why == EADDRINUSE)
            std::fprintf(stderr,
                         "kwo-standin: port %d on 127.0.0.1 is already in use (another stand-in or another "
                         "server); stop that one or give another port with --port\n",
                         port);
        else
            std::fprintf(stderr, "kwo-standin: cannot listen on 127.0.0.1:%d: %s\n", port,
                         std::strerror(why));
        return 1;
    }
    std::fprintf(stderr, "kwo-standin: listening on http://127.0.0.1:%d/ with %s\n", port, fixtures.c_str());
    server.listen_after_bind();
    return 0;
}
