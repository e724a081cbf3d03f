#pragma once
// The side-panel layout kept in setting.cfg, as plain rules: reading a group's rows, placing the
// main window's tab buttons, showing or hiding a row and moving a row to another position. The
// dialog and the main window only copy these results into their widgets.
#include "library/Lib.JSON.h"

#include <functional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr char kLayoutGroup1[] = "part1";
inline constexpr char kLayoutGroup2[] = "part2";

// One row entry: position in its group, panel class "pnlS" + two digits, shown or not.
struct TPanelRow {
    int Index = 0;
    std::string Class;
    bool Show = true;
    // The two digits after "pnlS" that name the tab button "btn" + digits and the dialog's controls.
    std::string Number() const;
};

// The group's entries in file order; entries that are not objects with a "pnlS" class are skipped.
std::vector<TPanelRow> ReadPanelRows(const TJSONObject& settings, const std::string& group);
// Replaces the group's array (the key removed and put again, as every writer of the file does).
void WritePanelRows(TJSONObject& settings, const std::string& group, const std::vector<TPanelRow>& rows);

struct TTabPlacement {
    std::string Number; // "21", "22", "23"
    bool Visible = false;
    int Left = 0;
};

// The tab buttons by position, from x 16: a shown button takes the next free x and moves it on by
// its width; a hidden one keeps its place in the list. `widthOf` gives a button's width, or a value
// below 0 when the window has no such button (the entry is then skipped).
std::vector<TTabPlacement> LayoutTabButtons(const std::vector<TPanelRow>& rows,
                                            const std::function<int(const std::string& number)>& widthOf);

// Shows or hides the row of `cls`. Hiding the last shown row of the group is refused (false, rows
// unchanged); so is a class the group does not hold.
bool SetRowShown(std::vector<TPanelRow>& rows, const std::string& cls, bool show);

// Moves the row of `cls` to position `to` (0-based); the rows between shift by one toward the gap.
// False when the row is already there or not in the group (nothing changes).
bool MoveRow(std::vector<TPanelRow>& rows, const std::string& cls, int to);

} // namespace kwo
