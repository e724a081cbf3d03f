#pragma once
// The settings dialog: orders and hides the main window's side-panel tabs. Every change is saved to
// the settings file at once; the close button's modal result turns from 2 to 1 once anything was
// saved, which tells the main window to lay its panels out again.
#include "controls/vkScreen.h"

#include <QFrame>
#include <map>
#include <string>

namespace kwo {

class TEncJSONObject;
class TvkImgButton;
class TvkPopupGrid;

class TfSetting : public TvkScreen {
public:
    // `settings` is gSession.Settings in the program; it must outlive the dialog.
    explicit TfSetting(TEncJSONObject& settings, QWidget* parent = nullptr);

    // The modal result btnClose closes with: 2, or 1 once something was saved.
    int CloseResult() const;

    // Places the rows and sets their buttons and pickers from the settings.
    void LayoutRows();
    // The check button of a row was clicked (the click has already toggled it).
    void btnS11Click(TvkImgButton* button);
    // The order picker of a row chose position `position` (0-based).
    void OnSelectValue(const std::string& number, int position);

    // The row controls by the row's two digits ("11", "21", ...); nullptr for another number.
    TvkImgButton* CheckButton(const std::string& number) const;
    TvkPopupGrid* OrderPicker(const std::string& number) const;

protected:
    void DoShow() override;

private:
    struct TRow {
        QFrame* Panel = nullptr;
        TvkPopupGrid* Picker = nullptr;
        TvkImgButton* Check = nullptr;
    };
    void AddRow(const std::string& number, const QString& title, int items, int tag);
    static std::string GroupOf(int tag);
    void Save();

    TEncJSONObject& Settings;
    std::map<std::string, TRow> Rows; // by number "11", "21", ...
};

} // namespace kwo
