#pragma once
// The customer groups and customers of the messaging screen without a window: the request bodies
// of the group and customer services, the rows their replies carry, how a row is shown, and the
// recipient pickers' choice and hand-over. Tab 3 of the messaging screen, the group and customer
// dialogs and the three pickers all build on it.
#include "library/Lib.JSON.h"

#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kCustomerAddService = "TULK_LMSS_001.jt";
inline constexpr const char* kGroupCustomersService = "TULK_LMSS_002.jt";
inline constexpr const char* kCustomerModifyService = "TULK_LMSS_003.jt";
inline constexpr const char* kCustomerDeleteService = "TULK_LMSS_004.jt";
inline constexpr const char* kGroupListService = "TULK_LMSS_005.jt";
inline constexpr const char* kGroupSaveService = "TULK_LMSS_006.jt";
inline constexpr const char* kGroupDeleteService = "TULK_LMSS_007.jt";

// Request bodies (the JSON of "reqdata"), keys in the services' order, every value a JSON string.
std::string GroupListRequest(const std::string& userId);
std::string GroupCustomersRequest(const std::string& userId, const std::string& groupNo);
std::string GroupAddRequest(const std::string& userId, const std::string& groupName);
std::string GroupRenameRequest(const std::string& userId, const std::string& groupNo,
                               const std::string& groupName);
std::string GroupDeleteRequest(const std::string& userId, const std::string& groupNo);
// One customer registered by hand: no name, the typed number and memo, the chosen group.
std::string CustomerAddRequest(const std::string& userId, const std::string& phone, const std::string& memo,
                               const std::string& groupNo);
std::string CustomerModifyRequest(const std::string& userId, const std::string& groupNo,
                                  const std::string& phone, const std::string& memo,
                                  const std::string& seqNo);
std::string CustomerDeleteRequest(const std::string& userId, const std::string& seqNo);

// A row of the group list reply.
struct TLmsGroup {
    std::string Name;       // GROUP_NAME
    std::string Count;      // CNT, customers in the group
    std::string No;         // GROUP_NO
    std::string TotalUsers; // TOT_USER_CNT, customers in all groups
};
// A row of a group's customer list.
struct TLmsCustomer {
    std::string Phone; // HP_NO
    std::string Memo;  // MEMO
    std::string SeqNo; // SEQ_NO
};

// The rows read with the raising getters: a missing key raises JSONException (the reader's
// message is what the user sees).
TLmsGroup ReadGroupRow(const TJSONObject& row);
// `withSeqNo` false for the pickers, which read only HP_NO and MEMO.
TLmsCustomer ReadCustomerRow(const TJSONObject& row, bool withSeqNo = true);

// The group list as a form fills it in. LeaveAsIs: the call did not get through or carried no
// result (the form keeps what it shows); None: a refusal or no groups (the form clears its grid
// and shows its "no data" panel); Rows: the groups in reply order.
struct TLmsGroupList {
    enum class Outcome { LeaveAsIs, None, Rows };
    Outcome What = Outcome::LeaveAsIs;
    std::vector<TLmsGroup> Rows;
};
// Fetches the user's group list. `announceNoGroups` tells the user to register groups first when
// the service answers E000 ("no groups"); tab 3, where groups are registered, stays quiet.
TLmsGroupList FetchGroupList(const std::string& userId, bool announceNoGroups = true);

// One group's customers as a form fills them in, with the outcomes of the group list; the rows
// are left to the form to read one by one (ReadCustomerRow). `noCustomersText` is told the user
// when the service answers E000 ("no customers").
struct TLmsGroupCustomers {
    TLmsGroupList::Outcome What = TLmsGroupList::Outcome::LeaveAsIs;
    TJSONArray Rows;
};
TLmsGroupCustomers FetchGroupCustomers(const std::string& userId, const std::string& groupNo,
                                       const std::string& noCustomersText);

// The group cell of the grids: the name, a line break and " [<count>명]". `lineBreak` is the
// break the grid keeps ("\n\r" on tab 3 and in the group picker, "\r" in the customer picker).
std::string GroupCellText(const TLmsGroup& group, const std::string& lineBreak = "\n\r");
// A number as the lists show it: blanks removed, then 10 digits as 3-3-4 and 11 as 3-4-4 joined
// by "-"; any other length as it is.
std::string FormatListPhone(const std::string& phone);
// The number with every "-" removed.
std::string WithoutDashes(const std::string& phone);
// The number with every blank removed.
std::string WithoutBlanks(const std::string& phone);

// The group picker's choice: one entry per customer number of each chosen group, in the order
// the groups were chosen; a customer in two chosen groups comes twice.
class TGroupSelection {
public:
    struct Entry {
        std::string Phone;   // HP_NO without blanks
        std::string GroupNo; // the group it came with
    };

    // Appends the numbers of one group's customers.
    void AddGroup(const std::string& groupNo, const std::vector<std::string>& phones);
    // Appends the HP_NO of each row of a group's customer reply ("OBJ"). A row without its number
    // raises the reader's error; the numbers before it stay.
    void AddGroupRows(const std::string& groupNo, const TJSONArray& rows);
    // Removes exactly the numbers added with that group, wherever they stand.
    void RemoveGroup(const std::string& groupNo);
    void Clear() { Entries.clear(); }
    int Count() const { return static_cast<int>(Entries.size()); }
    bool Empty() const { return Entries.empty(); }
    const std::vector<Entry>& Items() const { return Entries; }
    // The choice as the picker keeps it: [{"phone": ..., "index": group number}, ...].
    TJSONArray AsJson() const;

private:
    // Room for `more` entries, growing geometrically so that choosing group after group stays linear.
    void Reserve(std::size_t more);
    std::vector<Entry> Entries;
};

// A row of the group picker's grid as the hand-over sees it.
struct TPickedGroupRow {
    std::string GroupNo;
    bool Chosen = false;
};

// The group picker's hand-over: nothing at all when the selection is empty; else every number in
// selection order, then the GROUP_NO of every chosen row (the opener keeps the chosen groups by
// their number, so a later "수정" finds them again whatever rows were added or deleted between).
void HandOverGroupSelection(const TGroupSelection& selection, const std::vector<TPickedGroupRow>& rows,
                            std::vector<std::string>& numbers, std::vector<std::string>& groupNos);

// In a later "수정", the rows of the new group list to choose again: those whose GROUP_NO is
// among the previous choice, in grid order.
std::vector<int> RowsToChooseAgain(const std::vector<TPickedGroupRow>& rows,
                                   const std::vector<std::string>& previous);

} // namespace kwo
