#pragma once
// The settings dialog: orders and hides the main window's side-panel tabs. Every change is saved to
// the settings file at once; the modal result turns from 2 to 1 once anything was saved, which
// tells the main window to lay its panels out again.

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <map>
#include <string>

namespace kwo {

class TEncJSONObject;
class TMainButton;

class TfSetting : public QDialog {
    Q_OBJECT
public:
    // `settings` is gSession.Settings in the program; it must outlive the dialog.
    explicit TfSetting(TEncJSONObject& settings, QWidget* parent = nullptr);

    // The modal result btnClose closes with: 2, or 1 once something was saved.
    int CloseResult() const { return CloseResultValue; }

    // Places the rows and sets their buttons and pickers from the settings.
    void LayoutRows();
    // The check button of a row was toggled (the button's state is already the new one).
    void btnS11Click(TMainButton* button);
    // The order picker of a row chose position `position` (0-based).
    void OnSelectValue(const std::string& number, int position);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TRow {
        QFrame* Panel = nullptr;
        QComboBox* Picker = nullptr;
        TMainButton* Check = nullptr;
    };
    void AddRow(const std::string& number, const QString& title, int items, int tag);
    static std::string GroupOf(int tag);
    void Save();

    TEncJSONObject& Settings;
    std::map<std::string, TRow> Rows; // by number "11", "21", ...
    int CloseResultValue = 2;
    bool Updating = false;
};

} // namespace kwo
