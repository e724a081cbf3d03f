/*
 * Builds the JSON bodies of the group and customer services and turns their replies into what the
 * forms show. Each request function fills a template through FormatRequest. FetchGroupList and
 * FetchGroupCustomers call a service and sort its reply into LeaveAsIs, None or Rows. The row
 * readers, cell text and phone formatters shape single values. TGroupSelection collects the
 * numbers of chosen groups, and HandOverGroupSelection and RowsToChooseAgain carry that choice to
 * the opener and back.
 */
#include "messaging/lms/uLMSCustomers.Model.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"
#include "library/Session.Service.h"

#include <algorithm>

namespace kwo {

std::string GroupListRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

std::string GroupCustomersRequest(const std::string& userId, const std::string& groupNo) {
    return FormatRequest(R"({"USER_ID":"%s","GROUP_NO":"%s"})", {userId, groupNo});
}

std::string GroupAddRequest(const std::string& userId, const std::string& groupName) {
    return FormatRequest(R"({"USER_ID":"%s","GROUP_NAME":"%s"})", {userId, groupName});
}

std::string GroupRenameRequest(const std::string& userId, const std::string& groupNo,
                               const std::string& groupName) {
    return FormatRequest(R"({"USER_ID":"%s","GROUP_NO":"%s","GROUP_NAME":"%s"})",
                         {userId, groupNo, groupName});
}

std::string GroupDeleteRequest(const std::string& userId, const std::string& groupNo) {
    return FormatRequest(R"({"USER_ID":"%s","GROUP_NO":"%s"})", {userId, groupNo});
}

std::string CustomerAddRequest(const std::string& userId, const std::string& phone, const std::string& memo,
                               const std::string& groupNo) {
    return FormatRequest(
        R"({"USER_ID":"%s","USER_LIST":[{"USER_NAME":"","HP_NO":"%s","MEMO":"%s","GROUP_NO":"%s"}]})",
        {userId, phone, memo, groupNo});
}

std::string CustomerModifyRequest(const std::string& userId, const std::string& groupNo,
                                  const std::string& phone, const std::string& memo,
                                  const std::string& seqNo) {
    // The number goes as typed (digits only), not UTF-8-encoded first.
    return FormatRequest(R"({"USER_ID":"%s","GROUP_NO":"%s","HP_NO":"%s","MEMO":"%s","SEQ_NO":"%s"})",
                         {userId, groupNo, ReqArg::Ansi(phone), memo, seqNo});
}

std::string CustomerDeleteRequest(const std::string& userId, const std::string& seqNo) {
    return FormatRequest(R"({"USER_ID":"%s","SEQ_NO":"%s"})", {userId, seqNo});
}

TLmsGroup ReadGroupRow(const TJSONObject& row) {
    TLmsGroup group;
    group.Name = row.GetString("GROUP_NAME");
    group.Count = row.GetString("CNT");
    group.No = row.GetString("GROUP_NO");
    group.TotalUsers = row.GetString("TOT_USER_CNT");
    return group;
}

TLmsGroupList FetchGroupList(const std::string& userId, bool announceNoGroups) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = CallService(kGroupListService, GroupListRequest(userId), options);
    TLmsGroupList list;
    // Outcome trace: no transfer or no result keeps LeaveAsIs; a refusal, a reply without OBJ or
    // an empty OBJ gives None; only one row or more gives Rows.
    if (!reply.Transferred)
        return list;
    // The E000 notice comes before the result check, so it is shown even when the reply then turns
    // out to carry no result.
    if (announceNoGroups && reply.ErrCode == "E000")
        ShowMessageBox("등록된 그룹이 없습니다. 고객관리에서 등록해 주십시오.");
    if (!reply.HasResult())
        return list;
    list.What = TLmsGroupList::Outcome::None;
    if (!reply.Success() || !reply.HasObj())
        return list;
    const TJSONArray rows = reply.Json.GetJSONArray("OBJ");
    // Rows are read in reply order; if ReadGroupRow raises on a missing key, the exception leaves
    // and no part of the list is returned.
    list.Rows.reserve(static_cast<std::size_t>(rows.Length()));
    for (int i = 0; i < rows.Length(); ++i)
        list.Rows.push_back(ReadGroupRow(rows.GetJSONObject(i)));
    if (!list.Rows.empty())
        list.What = TLmsGroupList::Outcome::Rows;
    return list;
}

TLmsGroupCustomers FetchGroupCustomers(const std::string& userId, const std::string& groupNo,
                                       const std::string& noCustomersText) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply =
        CallService(kGroupCustomersService, GroupCustomersRequest(userId, groupNo), options);
    TLmsGroupCustomers customers;
    if (!reply.Transferred)
        return customers;
    // Unlike the group list, the E000 text is always shown here, in the caller's wording.
    if (reply.ErrCode == "E000")
        ShowMessageBox(noCustomersText);
    if (!reply.HasResult())
        return customers;
    customers.What = TLmsGroupList::Outcome::None;
    if (!reply.Success() || !reply.HasObj())
        return customers;
    customers.Rows = reply.Json.GetJSONArray("OBJ");
    if (customers.Rows.Length() > 0)
        customers.What = TLmsGroupList::Outcome::Rows;
    return customers;
}

TLmsCustomer ReadCustomerRow(const TJSONObject& row, bool withSeqNo) {
    TLmsCustomer customer;
    customer.Phone = row.GetString("HP_NO");
    customer.Memo = row.GetString("MEMO");
    if (withSeqNo)
        customer.SeqNo = row.GetString("SEQ_NO");
    return customer;
}

std::string GroupCellText(const TLmsGroup& group, const std::string& lineBreak) {
    // For example Name "VIP", Count "12" and the default break give "VIP\n\r [12명]".
    return group.Name + lineBreak + " [" + group.Count + "명]";
}

std::string WithoutBlanks(const std::string& phone) {
    std::string out = phone;
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

std::string WithoutDashes(const std::string& phone) {
    std::string out = phone;
    out.erase(std::remove(out.begin(), out.end(), '-'), out.end());
    return out;
}

std::string FormatListPhone(const std::string& phone) {
    // Only blanks are removed: "010 1234 5678" becomes "01012345678", 11 digits, giving
    // "010-1234-5678"; "0212345678" gives "021-234-5678"; a number still holding dashes, such as
    // "010-1234-5678", is 13 long and comes back unchanged.
    const std::string digits = WithoutBlanks(phone);
    if (digits.size() == 10)
        return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
    if (digits.size() == 11)
        return digits.substr(0, 3) + "-" + digits.substr(3, 4) + "-" + digits.substr(7);
    return digits;
}

void TGroupSelection::Reserve(std::size_t more) {
    // Example: with 3 entries and capacity 4, adding 2 needs 5, so capacity becomes max(5, 8) = 8;
    // a request that already fits reserves nothing.
    const std::size_t needed = Entries.size() + more;
    if (needed > Entries.capacity())
        Entries.reserve(std::max(needed, Entries.capacity() * 2));
}

void TGroupSelection::AddGroup(const std::string& groupNo, const std::vector<std::string>& phones) {
    // A group added twice gives its numbers twice, and RemoveGroup then drops both copies.
    Reserve(phones.size());
    for (const auto& phone : phones)
        Entries.push_back({WithoutBlanks(phone), groupNo});
}

void TGroupSelection::AddGroupRows(const std::string& groupNo, const TJSONArray& rows) {
    Reserve(static_cast<std::size_t>(rows.Length()));
    for (int i = 0; i < rows.Length(); ++i)
        Entries.push_back({WithoutBlanks(rows.GetJSONObject(i).GetString("HP_NO")), groupNo});
}

void TGroupSelection::RemoveGroup(const std::string& groupNo) {
    // erase_if keeps the remaining entries in their order.
    std::erase_if(Entries, [&](const Entry& e) { return e.GroupNo == groupNo; });
}

TJSONArray TGroupSelection::AsJson() const {
    TJSONArray out;
    for (const auto& e : Entries) {
        TJSONObject item;
        item.Put("phone", e.Phone).Put("index", e.GroupNo);
        out.Put(item);
    }
    return out;
}

void HandOverGroupSelection(const TGroupSelection& selection, const std::vector<TPickedGroupRow>& rows,
                            std::vector<std::string>& numbers, std::vector<std::string>& groupNos) {
    // An empty selection returns before the rows are read, so neither vector changes even when
    // rows are marked chosen.
    if (selection.Empty())
        return;
    // Both vectors are appended to, not cleared: whatever the caller already holds stays in front.
    numbers.reserve(numbers.size() + selection.Items().size());
    for (const auto& e : selection.Items())
        numbers.push_back(e.Phone);
    for (const auto& row : rows)
        if (row.Chosen && !row.GroupNo.empty())
            groupNos.push_back(row.GroupNo);
}

std::vector<int> RowsToChooseAgain(const std::vector<TPickedGroupRow>& rows,
                                   const std::vector<std::string>& previous) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const auto& no = rows[static_cast<std::size_t>(i)].GroupNo;
        // Each row is looked up in previous by linear search; a row with an empty GroupNo never
        // matches, and rows sharing a number are all chosen again.
        if (!no.empty() && std::find(previous.begin(), previous.end(), no) != previous.end())
            out.push_back(i);
    }
    return out;
}

} // namespace kwo
