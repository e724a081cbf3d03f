/*
 * Builds the request texts for the product-list, SMS-use-type and sales-alert-check services and
 * turns their replies into product lists and yes/no answers. It also holds the shop's page rules:
 * reading the CCTV description sections, the option grid's count steps and totals, and
 * whole-number currency arithmetic in 1/10000 units. The rest splits package names and memos into
 * display pieces, splits mobile numbers and runs the checks before a payment. Every function is
 * free-standing and keeps no state; only MusicProductCode and CctvDescriptionFile read outside
 * values, a setting and gSession.AppDir.
 */
#include "messaging/shop/uProductList.h"

#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"

#include <stdexcept>

namespace kwo {

std::string MusicProductCode(const std::string& transPath) {
    const std::string channel = SettingValue(kSettingMusicChannel);
    // An empty setting never matches, so the code stays "308" unless a channel is configured and
    // equals the login's TRANS_PATH.
    return !channel.empty() && transPath == channel ? kMusicChannelProducts : kMusicProducts;
}

std::string ProductListRequest(const std::string& trCode, const std::optional<std::string>& group) {
    if (!group)
        return FormatRequest(R"({"TR_CODE":"%s"})", {trCode});
    return FormatRequest(R"({"TR_CODE":"%s","SEL_PKGGBN":"%s"})", {trCode, *group});
}

std::string SmsUseTypeRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

std::string SalesAlertCheckRequest(const std::string& userId, const std::string& smsGbn) {
    return FormatRequest(R"({"USER_ID":"%s","SMS_GBN":"%s"})", {userId, smsGbn});
}

std::optional<std::vector<TJSONObject>> ReadProducts(const TServiceReply& reply) {
    // Returning nullopt instead of an empty vector lets callers tell a failed request from a reply
    // that lists no products.
    if (!reply.Success() || !reply.HasObj())
        return std::nullopt;
    const TJSONArray list = reply.Json.GetJSONArray("OBJ");
    std::vector<TJSONObject> products;
    products.reserve(size_t(list.Length()));
    for (int i = 0; i < list.Length(); ++i)
        products.push_back(list.GetJSONObject(i));
    return products;
}

int FindProductOfGroup(const std::vector<TJSONObject>& products, const std::string& group) {
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].OptString("PROD_GBN") == group && products[i].Has("PROD_GBN"))
            return int(i);
    return -1;
}

bool SalesAlertApplicable(const TServiceReply& reply) {
    if (!reply.Success() || !reply.HasObj())
        return false;
    const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
    return obj.Has("RESULT_YN") && obj.GetString("RESULT_YN") == "Y";
}

bool MaySubscribeSalesAlerts(const std::string& pbizYN, const std::string& klvYN) {
    // Only a merchant with KlvYN "Y" and PbizYN other than "Y" is refused; for example "N","Y"
    // gives false and "N","N" gives true.
    return pbizYN == "Y" || klvYN != "Y";
}

// --- CCTV ---------------------------------------------------------------------------------------

TCctvDescription ReadCctvDescription(const TMemIniFile& ini, const std::string& suffix) {
    TCctvDescription d;
    d.Items = ini.ReadSectionValues("Item_List" + suffix);
    d.ItemsSet = ini.ReadSectionValues("Item_Set" + suffix);
    d.Detail = ini.ReadSectionValues("Item_Desc" + suffix);
    std::string state;
    // The section's lines are joined and trimmed, so only a section holding exactly "Y" or "N"
    // changes State; anything else, including several lines, leaves it Unchanged.
    for (const std::string& line : ini.ReadSectionValues("Item_State" + suffix))
        state += (state.empty() ? "" : "\n") + line;
    state = TrimText(state);
    if (state == "Y")
        d.State = TCctvDescription::TState::OnSale;
    else if (state == "N")
        d.State = TCctvDescription::TState::SoldOut;
    return d;
}

std::string CctvDescriptionFile() {
    return ResolveInFolder(ResolveInFolder(gSession.AppDir, "INI") + "/", "CCTVDesc.ini");
}

std::vector<TOptionRow> OptionRowsOf(const TJSONObject& product) {
    const TJSONArray parts = product.GetJSONArray("PROD_LIST");
    std::vector<TOptionRow> rows;
    for (int i = 0; i < parts.Length(); ++i) {
        const TJSONObject part = parts.GetJSONObject(i);
        rows.push_back(
            {part.GetString("PROD_NAME"), part.GetString("SEL_PROD_PRICE"), part.GetString("PROD_CODE")});
    }
    return rows;
}

TCurrency ParseCurrency(const std::string& text) {
    const std::string t = TrimText(text);
    // The message quotes the caller's untrimmed text.
    auto bad = [&] { return std::invalid_argument("'" + text + "' is not a valid currency value"); };
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    TCurrency whole = 0;
    int digits = 0;
    // Commas are skipped wherever they fall among the digits, so grouping is not checked: "1,,2"
    // reads as 12.
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == ','); ++i) {
        if (t[i] == ',')
            continue;
        // This bound keeps `whole * 10000` plus the largest fraction within int64 before the next
        // digit is added.
        if (whole > (INT64_MAX / 10000 - 9) / 10)
            throw bad();
        whole = whole * 10 + (t[i] - '0');
        ++digits;
    }
    TCurrency fraction = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        // The first decimal digit is worth 1000 units. After four digits `scale` reaches 0, so
        // further digits are accepted but add nothing: "3.56789" gives 35678.
        TCurrency scale = 1000;
        for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
            fraction += (t[i] - '0') * scale;
            scale /= 10;
        }
    }
    // Text left after the number, or no digit at all ("-", "."), is rejected. ".5" is valid and
    // gives 5000.
    if (i != t.size() || digits == 0)
        throw bad();
    const TCurrency value = whole * 10000 + fraction;
    return negative ? -value : value;
}

std::string CurrencyText(TCurrency value) {
    std::string sign = value < 0 ? "-" : "";
    // Negating `value + 1` first keeps INT64_MIN from overflowing.
    const std::uint64_t v = value < 0 ? std::uint64_t(-(value + 1)) + 1 : std::uint64_t(value);
    std::string text = sign + std::to_string(v / 10000);
    // The remainder is padded to four places and its trailing zeros dropped: 10050 gives "0050",
    // then "1.005"; 35000 gives "3.5"; 12000 * 10000 has no fraction and prints "12000".
    if (std::uint64_t f = v % 10000) {
        std::string frac = std::to_string(f);
        frac.insert(0, 4 - frac.size(), '0');
        while (frac.back() == '0')
            frac.pop_back();
        text += "." + frac;
    }
    return text;
}

int StepOptionCount(int count, int step) {
    // A down press at 0 leaves 0. Any step of 0 or more adds one.
    if (step < 0)
        return count > 0 ? count - 1 : count;
    return count + 1;
}

TCurrency OptionLineAmount(const TOptionRow& row) {
    const TCurrency unit = ParseCurrency(row.UnitPrice);
    // The range is checked before multiplying, and a zero count skips it and yields 0.
    if (row.Count != 0 && (unit > INT64_MAX / row.Count || unit < INT64_MIN / row.Count))
        throw std::overflow_error("option amount out of range");
    return unit * row.Count;
}

TCurrency OptionTotal(const std::vector<TOptionRow>& rows) {
    TCurrency total = 0;
    for (const TOptionRow& row : rows)
        total += OptionLineAmount(row);
    return total;
}

std::string OptionCountText(int count) {
    return std::to_string(count) + " set";
}

std::string OptionAmountText(TCurrency amount) {
    return FormatAmount(CurrencyText(amount)) + " 원";
}

std::vector<TProdOption> CountedOptions(const std::vector<TOptionRow>& rows) {
    std::vector<TProdOption> counted;
    for (const TOptionRow& row : rows)
        if (row.Count > 0)
            counted.push_back({row.Code, std::to_string(row.Count)});
    return counted;
}

std::string OptionsPaidText(const std::vector<TOptionRow>& rows) {
    return FormatAmount(CurrencyText(OptionTotal(rows))) + "원 (VAT 별도)";
}

// --- packages -----------------------------------------------------------------------------------

std::vector<std::string> AnsiLines(const std::string& text, size_t bytes) {
    const std::string ansi = Utf8ToCp949(text);
    // Where the last byte of the first line falls: walking from the start keeps the lead/trail
    // reading right.
    size_t cut = bytes;
    // Stepping over whole characters keeps a trail byte from being read as a lead. Example with
    // bytes 10: for "A가나다라마" the last lead byte sits at index 9, so cut becomes 11 and "마" stays
    // whole.
    for (size_t i = 0; i < ansi.size() && i < bytes;) {
        // A lead byte at the very end, with no byte after it, is counted as a single byte.
        const bool lead = IsCp949LeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size();
        if (lead && i + 1 == bytes)
            cut = bytes + 1;
        i += lead ? 2 : 1;
    }
    // When no break is needed, the original UTF-8 text is returned without a round trip through
    // CP949.
    if (ansi.size() <= cut)
        return {text};
    return {Cp949ToUtf8(ansi.substr(0, cut)), Cp949ToUtf8(ansi.substr(cut))};
}

std::vector<std::string> PackageNameLines(const std::string& name) {
    return AnsiLines(name, 10);
}

std::vector<std::string> MemoPieces(const std::string& memo) {
    std::vector<std::string> pieces;
    std::string piece;
    char quote = 0;
    for (char c : memo) {
        // The quote characters themselves are dropped, and an unclosed quote takes the rest of the
        // memo. For example, `a|"b|c"|` gives "a" and "b|c".
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                piece += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '|' || c == '\r' || c == '\n') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

std::string MemoText(const std::string& piece) {
    // This replaces the two characters backslash and n, not an existing line break.
    return ReplaceAll(piece, "\\n", "\n");
}

// --- merchant data and payment checks -----------------------------------------------------------

std::optional<std::array<std::string, 3>> SplitMobile(const std::string& mobile) {
    std::string digits;
    for (char c : mobile)
        if (c != ' ' && c != '-')
            digits += c;
    if (digits.size() == 10)
        return std::array<std::string, 3>{digits.substr(0, 3), digits.substr(3, 3), digits.substr(6)};
    if (digits.size() == 11)
        return std::array<std::string, 3>{digits.substr(0, 3), digits.substr(3, 4), digits.substr(7)};
    return std::nullopt;
}

std::string PayCheckMessage(const TPayCheck& c) {
    // The checks run in this order and the first failure wins. A message charge with a balance
    // type other than "1" is refused before anything else is looked at.
    if (c.Page == TShopPage::MessageCharge && c.SmsUseType != "1")
        return "해당 고객님께서는 충전이 불가능합니다.";
    if ((c.Page == TShopPage::SmsAlert || c.Page == TShopPage::MessageCharge) && c.ChosenProduct < 0)
        return "상품을 선택하여 주십시오.";
    if (c.Phone2.empty() || c.Phone3.empty())
        return "휴대폰번호를 입력하여 주십시오.";
    if (!c.MeansChosen)
        return "결제수단을 선택하여 주십시오.";
    // The SMS-alert page has no e-mail field, so it skips both e-mail checks.
    if (c.Page != TShopPage::SmsAlert) {
        if (c.Email.empty())
            return "이메일을 입력하여 주십시오.";
        if (ExtractEmail(c.Email).empty())
            return "이메일을 형식이 맞지 않거나 입력값이 없습니다.";
    }
    return {};
}

} // namespace kwo
