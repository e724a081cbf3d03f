/*
 * Reads and writes each group's panel rows as a JSON array of index, class and show objects, and
 * applies the layout rules to plain vectors of rows. These rules place tab buttons by position,
 * toggle a row while keeping one shown, and move a row while the others shift to close the gap.
 * Callers read the rows, change them here and write them back.
 */
#include "shell/mainwindow/uSetting.Model.h"

#include <algorithm>

namespace kwo {

std::string TPanelRow::Number() const {
    // "pnlS21" gives "21"; a class of four characters or fewer gives "".
    return Class.size() > 4 ? Class.substr(4) : std::string();
}

std::vector<TPanelRow> ReadPanelRows(const TJSONObject& settings, const std::string& group) {
    std::vector<TPanelRow> rows;
    const JsonValue* list = settings.Opt(group);
    if (!list || !list->is_array())
        return rows;
    for (const JsonValue& item : *list) {
        if (!item.is_object())
            continue;
        TJSONObject entry = TJSONObject::FromJson(item);
        TPanelRow row;
        row.Class = entry.OptString("class");
        // rfind at position 0 is a prefix test, and the class must be longer than "pnlS" itself.
        if (row.Class.rfind("pnlS", 0) != 0 || row.Class.size() <= 4)
            continue;
        // A missing index becomes -1, which LayoutTabButtons drops; show counts only when exactly
        // 1.
        row.Index = entry.OptInt("index", -1);
        row.Show = entry.OptInt("show", 0) == 1;
        rows.push_back(row);
    }
    return rows;
}

void WritePanelRows(TJSONObject& settings, const std::string& group, const std::vector<TPanelRow>& rows) {
    JsonValue list = JsonValue::array();
    for (const TPanelRow& row : rows) {
        JsonValue entry = JsonValue::object();
        entry["index"] = row.Index;
        entry["class"] = row.Class;
        entry["show"] = row.Show ? 1 : 0;
        list.push_back(std::move(entry));
    }
    settings.Remove(group);
    settings.Put(group, list);
}

std::vector<TTabPlacement> LayoutTabButtons(const std::vector<TPanelRow>& rows,
                                            const std::function<int(const std::string& number)>& widthOf) {
    std::vector<const TPanelRow*> byPosition(rows.size(), nullptr);
    // Rows go into the slot named by their Index. Out-of-range indices and later duplicates are
    // dropped: indices 1, 0, 1 put the second row in slot 0 and the first in slot 1, and lose the
    // third.
    for (const TPanelRow& row : rows)
        if (row.Index >= 0 && row.Index < static_cast<int>(rows.size()) && !byPosition[row.Index])
            byPosition[row.Index] = &row;
    std::vector<TTabPlacement> placed;
    int x = 16;
    for (const TPanelRow* row : byPosition) {
        if (!row)
            continue;
        int width = widthOf(row->Number());
        if (width < 0)
            continue;
        TTabPlacement tab{row->Number(), row->Show, 0};
        if (row->Show) {
            tab.Left = x;
            // Hidden tabs keep Left 0 and do not advance x. With widths 80, 90 and 70, a row order
            // of shown, hidden, shown gives lefts 16, 0 and 96.
            x += width;
        }
        placed.push_back(tab);
    }
    return placed;
}

bool SetRowShown(std::vector<TPanelRow>& rows, const std::string& cls, bool show) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const TPanelRow& r) { return r.Class == cls; });
    if (it == rows.end())
        return false;
    if (!show) {
        // The count includes the target row, so a hide needs at least two shown rows; showing is
        // never refused for this reason.
        long shown = std::count_if(rows.begin(), rows.end(), [](const TPanelRow& r) { return r.Show; });
        if (shown <= 1)
            return false;
    }
    it->Show = show;
    return true;
}

bool MoveRow(std::vector<TPanelRow>& rows, const std::string& cls, int to) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const TPanelRow& r) { return r.Class == cls; });
    if (it == rows.end() || to < 0 || to >= static_cast<int>(rows.size()))
        return false;
    int from = it->Index;
    if (from == to)
        return false;
    for (TPanelRow& row : rows) {
        if (&row == &*it)
            continue;
        // Indices 0 to 3, moving 3 to 1: rows at 1 and 2 become 2 and 3. Moving 0 to 2: rows at 1
        // and 2 become 0 and 1.
        if (to < from && row.Index >= to && row.Index < from)
            ++row.Index;
        else if (to > from && row.Index > from && row.Index <= to)
            --row.Index;
    }
    it->Index = to;
    return true;
}

} // namespace kwo
