// The account screens' lookups: the sign-up's merchant lookup, the identity check's three replies in
// turn, the address search paged five rows a page, the districts, and the IDs found.
#include "shell/account/uAddressSearch.Model.h"
#include "shell/account/uAuthInfo.Model.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/account/uJoinMember.Model.h"
#include "tests/fuzz/FuzzReplies.h"

#include <utility>

// Splits one input into parts with kwo::fuzz::Parts. Part 0 serves as the reply for the one-shot
// lookups: merchant lookup and records, phone split, address pages, districts and found IDs. The
// identity check then runs with a caller that answers each request with the next part. Its clock,
// random number and input fields are fixed, so only the replies vary.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const auto parts = kwo::fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size));
    const kwo::TServiceReply first = kwo::fuzz::Reply(parts[0]);

    kwo::fuzz::Read([&] {
        const kwo::TMerchantLookup lookup = kwo::ReadMerchantLookup(first);
        (void)lookup;
    });
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(first))
        kwo::fuzz::Read([&] { (void)kwo::ReadMerchantRecord(row); });
    // The verified phone is split against a fixed number while the object comes from the input.
    kwo::fuzz::Read([&] { (void)kwo::SplitVerifiedPhone(kwo::fuzz::Obj(first), "010-1234-5678"); });

    // Pages are read only once Take accepts the reply, and at most 64 of them, so a huge page
    // total cannot stretch the run.
    kwo::fuzz::Read([&] {
        kwo::TAddressPages pages;
        if (pages.Take(first))
            for (int n = 0; n < pages.TotalPages() && n < 64; ++n)
                kwo::fuzz::Read([&] { (void)pages.Page(n); });
    });
    kwo::fuzz::Read([&] { (void)kwo::ReadDistricts(first); });
    kwo::fuzz::Read([&] { (void)kwo::ReadFoundIds(first); });

    // The identity check: each request gets the next part as its reply.
    std::size_t next = 0;
    const kwo::TServiceCaller call = [&](const std::string&, std::string_view,
                                         const kwo::ServiceOptions& options) {
        // Once the parts run out the last one answers every further request: with two parts, the
        // third request gets parts[1].
        const std::string_view text = parts[next < parts.size() ? next : parts.size() - 1];
        ++next;
        kwo::ServiceOptions quiet = options;
        // The copy turns parse error messages off, so a broken part does not show a message.
        quiet.showParseError = false;
        return kwo::ReadServiceReply(std::string(text), quiet);
    };
    kwo::TAuthFlow flow;
    // The clock and random source are fixed, so the same input replays the same flow.
    flow.Now = [] { return std::string("20261215093000"); };
    flow.Random = [] { return 123456u; };
    kwo::TAuthInput input;
    input.Consents = {true, true, true, true};
    input.Name = "홍길동";
    input.Phone = {"010", "1234", "5678"};
    input.Carrier = 0;
    input.BirthDay = "19800101";
    input.Sex = 0;
    // Resend and Confirm are tried only after RequestCode succeeds, each taking the parts that
    // follow. The confirmation code is the same number Random gives.
    kwo::fuzz::Read([&] {
        if (flow.RequestCode(call, input)) {
            kwo::fuzz::Read([&] { flow.Resend(call); });
            kwo::fuzz::Read([&] { flow.Confirm(call, "123456"); });
        }
    });
    return 0;
}
