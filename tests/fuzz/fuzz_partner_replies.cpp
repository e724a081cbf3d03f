// The partner screens' replies: the sales and deposit alerts (eligibility, the applications and the
// alerts sent, the latest application), the hair-salon CRM (status, products, purchases, its log-on
// data), the in-store music's history, the consulting application, the instalment answer and the
// operating-fund loans' choices, merchant and applications.
#include "services/finance/uBcNoInterest.Model.h"
#include "services/finance/uLoanFund.Model.h"
#include "services/finance/uTaskSv5.Model.h"
#include "services/partners/uLinkSv3.Model.h"
#include "services/partners/uTaskSv3.Model.h"
#include "services/partners/uTaskSv4_HJ.Model.h"
#include "tests/fuzz/FuzzReplies.h"

// Feeds one fuzz input, read as a service reply, to each of the partner screens' readers in turn,
// and throws every result away. The whole reply goes first to the readers that take it as it
// stands. Next come the readers given kwo::fuzz::Obj of it. Last, each row of kwo::fuzz::ObjRows
// goes through every row reader. Each call is wrapped in its own kwo::fuzz::Read, and the loops
// nest further Read calls inside.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const kwo::TServiceReply reply =
        kwo::fuzz::Reply(std::string_view(reinterpret_cast<const char*>(data), size));
    kwo::fuzz::Read([&] { (void)kwo::ReadAlertEligibility(reply); });
    kwo::fuzz::Read([&] { (void)kwo::ReadAlertList(reply); });
    kwo::fuzz::Read([&] { (void)kwo::HairStatusMessage(reply); });
    kwo::fuzz::Read([&] {
        const kwo::THairCrmData crm = kwo::ReadHairCrmData(reply);
        (void)crm;
    });
    kwo::fuzz::Read([&] { (void)kwo::NoInterestReplyMessage(reply); });
    // The Obj-taking readers get the object through kwo::fuzz::Obj rather than from the reply's
    // fields directly.
    kwo::fuzz::Read([&] { (void)kwo::ConsultingApplicationOf(kwo::fuzz::Obj(reply)); });
    kwo::fuzz::Read([&] { (void)kwo::ConsultingMerchantOf(kwo::fuzz::Obj(reply)); });
    kwo::fuzz::Read([&] { (void)kwo::MusicSignUpForm(kwo::fuzz::Obj(reply)); });
    // All four choice levels are read from the same reply, so each level's reader sees bytes
    // shaped for any other level.
    for (int level = 1; level <= 4; ++level)
        kwo::fuzz::Read([&] { (void)kwo::ReadChoices(reply, level); });
    kwo::fuzz::Read([&] { (void)kwo::ReadLoanRows(reply); });
    // This reader gets both the Obj and the reply's whole Json, so it can be fed a pair that does
    // not agree.
    kwo::fuzz::Read([&] { (void)kwo::LoanMerchantOf(kwo::fuzz::Obj(reply), reply.Json); });
    const std::vector<kwo::TJSONObject> rows = kwo::fuzz::ObjRows(reply);
    // Only kind "1" is tried, over all rows together.
    kwo::fuzz::Read([&] { (void)kwo::AlertProductsOfKind(rows, "1"); });
    // The count is shared by the loop and incremented inside the lambda before use, so the first
    // row's history gets 1, the second 2, and so on.
    int number = 0;
    for (const kwo::TJSONObject& row : rows) {
        kwo::fuzz::Read([&] { (void)kwo::ApplicationCells(row); });
        kwo::fuzz::Read([&] { (void)kwo::SentSalesCells(row); });
        kwo::fuzz::Read([&] { (void)kwo::SentDepositCells(row); });
        kwo::fuzz::Read([&] { (void)kwo::ReadLatestApplication(row); });
        kwo::fuzz::Read([&] {
            const kwo::THairGroup group = kwo::HairProductGroup(row);
            (void)group;
        });
        kwo::fuzz::Read([&] {
            // Each history cell goes on to HairNameLines, so the name splitter sees cell text
            // built from the input.
            for (const std::string& cell : kwo::HairHistoryCells(row, ++number))
                (void)kwo::HairNameLines(cell);
        });
        kwo::fuzz::Read([&] { (void)kwo::MusicHistoryCells(row); });
    }
    return 0;
}
