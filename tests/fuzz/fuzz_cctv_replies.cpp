// The CCTV screen's replies: the recorder list with its enciphered passwords, as the list and the
// viewer read it, the purchase history with its options, and the card-sale list.
#include "services/cctv/uCCTVSaleList.Model.h"
#include "services/cctv/uCCTVView.Model.h"
#include "services/cctv/uLinkSv4.Model.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kwo::DecipherRecorderPassword(std::string(text));
    const kwo::TServiceReply reply = kwo::fuzz::Reply(text);
    kwo::fuzz::Read([&] {
        const std::vector<kwo::TCctvRecorder> recorders = kwo::ReadRecorders(reply.Json.GetJSONArray("OBJ"));
        for (const kwo::TCctvRecorder& recorder : recorders) {
            (void)kwo::RecorderIndexOf(recorders, recorder.CctvNo);
            (void)kwo::CctvDeviceName(recorder.RowNum);
        }
    });
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(reply)) {
        kwo::fuzz::Read([&] { (void)kwo::RecorderRowOf(row); });
        kwo::fuzz::Read([&] { (void)kwo::PurchaseRowOf(row); });
        kwo::fuzz::Read([&] { (void)kwo::OptionDetailRows(row.GetJSONArray("PROD_LIST")); });
        kwo::fuzz::Read([&] {
            const std::vector<std::string> cells = kwo::SaleCells(row);
            (void)kwo::SaleChoiceOfRow(cells);
        });
        kwo::fuzz::Read([&] { (void)kwo::CctvGrade(row.GetString("CCTV_GBN")); });
    }
    return 0;
}
