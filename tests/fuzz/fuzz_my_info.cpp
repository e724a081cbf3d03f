// My info: the member object with the metadata it is shown against, and the rows of the three
// histories as their grids show them.
#include "shell/account/uMyInfo.Model.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const auto parts = kwo::fuzz::Parts(std::string_view(reinterpret_cast<const char*>(data), size));
    const kwo::TServiceReply reply = kwo::fuzz::Reply(parts[0]);
    const kwo::TServiceReply meta = kwo::fuzz::Reply(parts.size() > 1 ? parts[1] : "{}");
    const kwo::TJSONObject member = kwo::fuzz::Obj(reply);
    kwo::fuzz::Read([&] { (void)kwo::ReadMemberView(member, meta.Json); });
    kwo::fuzz::Read([&] { (void)kwo::SplitMemberShopPhone(member.OptString("ID_SHOPTEL"), meta.Json); });
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(reply))
        for (const kwo::THistory history :
             {kwo::THistory::Payments, kwo::THistory::Applications, kwo::THistory::Cancellations})
            kwo::fuzz::Read([&] {
                const std::vector<std::string> cells = kwo::HistoryCells(history, row);
                for (std::size_t c = 0; c < cells.size(); ++c)
                    (void)kwo::BreakCellText(cells[c], static_cast<int>(c % 40));
            });
    return 0;
}
