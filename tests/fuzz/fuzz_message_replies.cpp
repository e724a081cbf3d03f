// The messaging screen's replies: the balance with its unit costs, the sender number's check and
// code, the past messages, and the charge screen's send history, payments, daily totals and the
// payment totals.
#include "messaging/lms/uLMSCharge.Model.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const kwo::TServiceReply reply =
        kwo::fuzz::Reply(std::string_view(reinterpret_cast<const char*>(data), size));
    const kwo::TJSONObject obj = kwo::fuzz::Obj(reply);
    kwo::fuzz::Read([&] {
        const kwo::TLmsBalance balance = kwo::ReadBalance(obj);
        (void)kwo::CostDescription(balance);
        for (const char* type : {"SMS", "LMS", "MMS"})
            (void)kwo::SendAmount(100000, type, balance);
    });
    kwo::fuzz::Read([&] { (void)kwo::IsVerifiedSender(obj); });
    kwo::fuzz::Read([&] { (void)kwo::ReadComm032(obj).CheckSeconds(); });
    kwo::fuzz::Read([&] { (void)kwo::ReadPaymentTotals(reply); });
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(reply)) {
        kwo::fuzz::Read([&] {
            const kwo::TPastMessage past = kwo::ReadPastMessage(row);
            (void)kwo::SentMessagePreviewText(past.Message);
        });
        kwo::fuzz::Read([&] { (void)kwo::SendHistoryCells(row); });
        kwo::fuzz::Read([&] { (void)kwo::PaymentHistoryCells(row); });
        kwo::fuzz::Read([&] { (void)kwo::DailyTotalsCells(row); });
    }
    return 0;
}
