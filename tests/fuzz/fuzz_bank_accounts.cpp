// The bank-account screen's replies, which the account host sends in the ANSI code page: the user
// authentication's banks and merchants, then the account list read against them.
#include "shell/account/UBankCNum.Model.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const auto parts = kwo::fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<kwo::TBank> banks;
    std::vector<kwo::TMerchant> merchants;
    const kwo::TServiceReply auth = kwo::fuzz::Reply(parts[0], true);
    kwo::fuzz::Read([&] { kwo::ReadAccountAuth(kwo::fuzz::Obj(auth), banks, merchants); });
    for (const kwo::TBank& bank : banks)
        (void)kwo::BankFieldsOf(bank.Type);
    const kwo::TServiceReply list = kwo::fuzz::Reply(parts.size() > 1 ? parts[1] : parts[0], true);
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(list))
        kwo::fuzz::Read([&] {
            const kwo::TBankAccount account = kwo::ReadAccount(row, banks, merchants);
            (void)kwo::AccountStatusText(account.StatusCode);
            (void)kwo::InquiryText(account.InfoType);
        });
    (void)kwo::NewAccount(merchants);
    return 0;
}
