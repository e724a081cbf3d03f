// The paid-service shop's replies: the product lists with their package names, memo pieces and CCTV
// options, the coupons, and the payment site's result address.
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uPaymentBody.h"
#include "messaging/shop/uProductList.h"
#include "tests/fuzz/FuzzReplies.h"

// Feeds one input both as a payment site result address and as a service reply to the shop's
// readers. Product parsing goes further only when ReadProducts gives a list. Then each product's
// PKG_MEMO, PKG_NAME, option rows and SEL_PROD_PRICE go to their own parsers. Separately, every
// row of kwo::fuzz::ObjRows is read as a coupon and given its three captions.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)kwo::PaymentResultOfAddress(std::string(text));
    const kwo::TServiceReply reply = kwo::fuzz::Reply(text);

    kwo::fuzz::Read([&] { (void)kwo::SalesAlertApplicable(reply); });
    kwo::fuzz::Read([&] {
        const auto products = kwo::ReadProducts(reply);
        // With no product list there is nothing further to read.
        if (!products)
            return;
        (void)kwo::FindProductOfGroup(*products, "1");
        for (const kwo::TJSONObject& product : *products) {
            kwo::fuzz::Read([&] {
                for (const std::string& piece : kwo::MemoPieces(product.GetString("PKG_MEMO")))
                    (void)kwo::MemoText(piece);
            });
            kwo::fuzz::Read([&] { (void)kwo::PackageNameLines(product.GetString("PKG_NAME")); });
            kwo::fuzz::Read([&] {
                // Each option count is stepped by one before the totals are made, so the paid text
                // and counted options see counts as StepOptionCount leaves them, not only as read.
                std::vector<kwo::TOptionRow> rows = kwo::OptionRowsOf(product);
                for (kwo::TOptionRow& row : rows)
                    row.Count = kwo::StepOptionCount(row.Count, 1);
                (void)kwo::OptionsPaidText(rows);
                (void)kwo::CountedOptions(rows);
            });
            kwo::fuzz::Read([&] { (void)kwo::ParseCurrency(product.GetString("SEL_PROD_PRICE")); });
        }
    });
    for (const kwo::TJSONObject& row : kwo::fuzz::ObjRows(reply))
        kwo::fuzz::Read([&] {
            const kwo::TCouponRow coupon = kwo::ReadCouponRow(row);
            (void)kwo::CouponNoCaption(coupon);
            (void)kwo::PinNoCaption(coupon);
            (void)kwo::UseDateCaption(coupon);
        });
    return 0;
}
