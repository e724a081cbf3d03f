/*
 * A settings dialog that lists the side panels in two tables, one row in the first group and three
 * in the second. Each row has an order picker, a title and a show/hide check button. The widgets
 * are built once, and LayoutRows places them and sets their states from the JSON settings when the
 * dialog is built and whenever it is shown. A check click or an order pick reads the group's rows,
 * applies the model rule and writes them back. It then sets the close button's result to OK and
 * saves, so the caller sees through CloseResult that something changed.
 */
#include "shell/mainwindow/uSetting.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/mainwindow/uSetting.Model.h"

#include <QLabel>

namespace kwo {

namespace {

QLabel* HeaderLabel(QWidget* parent, const QString& text, int x, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, 0, width, 36);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* HeaderPanel(QWidget* parent, const QString& name, int top) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(24, top, 607, 36);
    panel->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: #f2f2f2; border-top: 2px solid #555; }").arg(name));
    HeaderLabel(panel, QStringLiteral("순서"), 0, 120);
    HeaderLabel(panel, QStringLiteral("메뉴"), 120, 300);
    HeaderLabel(panel, QStringLiteral("관리"), 420, 187);
    return panel;
}

} // namespace

TfSetting::TfSetting(TEncJSONObject& settings, QWidget* parent)
    : TvkScreen(nullptr, parent, "fSetting", {655, 387}), Settings(settings) {
    setWindowTitle(QStringLiteral("환경설정"));
    THeader header;
    header.Line = false; // the tables' header panels carry the line
    MakeHeader(QStringLiteral("환경설정"), header);
    btnClose->SetTransparent(true);

    HeaderPanel(this, QStringLiteral("Panel1"), 60);
    HeaderPanel(this, QStringLiteral("Panel2"), 190);
    // The tag picks the group through GroupOf: 11 goes to part1, and 21 to 23 go to part2. The
    // item count is how many positions the picker offers.
    AddRow("11", QStringLiteral("날씨"), 1, 11);
    AddRow("21", QStringLiteral("뉴스"), 3, 21);
    AddRow("22", QStringLiteral("경영정보"), 3, 22);
    AddRow("23", QStringLiteral("메모장"), 3, 23);

    LayoutRows();
}

int TfSetting::CloseResult() const {
    return btnClose->ModalResult();
}

void TfSetting::AddRow(const std::string& number, const QString& title, int items, int tag) {
    TRow row;
    QString n = QString::fromStdString(number);
    row.Panel = new QFrame(this);
    row.Panel->setObjectName(QStringLiteral("pnlS") + n);
    // The top is 0 here; LayoutRows moves the panel to its position.
    row.Panel->setGeometry(24, 0, 607, 47);
    row.Panel->setStyleSheet(QStringLiteral("QFrame#pnlS%1 { border-bottom: 1px solid #e3e3e3; }").arg(n));

    row.Picker = MakeDropDown(this, row.Panel, "popS" + number, QRect(30, 0, 60, 47), {}, "select");
    row.Picker->SetTag(tag);
    for (int i = 1; i <= items; ++i)
        row.Picker->Items().Add(std::to_string(i));
    // number is captured by value so each picker reports its own row.
    row.Picker->OnSelectValue = [this, number](TObject*, int selectIndex, const std::string&) {
        OnSelectValue(number, selectIndex);
    };

    auto* label = new QLabel(title, row.Panel);
    label->setGeometry(120, 0, 300, 47);
    label->setAlignment(Qt::AlignCenter);

    row.Check = new TvkImgButton(this, row.Panel);
    row.Check->SetName("btnS" + number);
    row.Check->SetTag(tag);
    row.Check->SetBounds(470, 10, 85, 27);
    row.Check->ButtonImg()->SetImgEnabledCode("bt_s_p_85");
    row.Check->ButtonImg()->SetImgDownedCode("bt_s_n_85");
    row.Check->SetButtonType(TButtonType::btCheck);
    // A group of its own: the check buttons never release one another.
    row.Check->SetGroupIndex(tag);
    row.Check->SetTransparent(true);
    row.Check->Captions()->SetHorizon(THorizon::thCenter);
    TvkImgButton* check = row.Check;
    // The button's name "btnS" plus the number later yields the class "pnlS" plus the number in
    // btnS11Click.
    check->OnClick = [this, check](TObject*) { btnS11Click(check); };
    Rows[number] = row;
}

TvkImgButton* TfSetting::CheckButton(const std::string& number) const {
    auto it = Rows.find(number);
    return it == Rows.end() ? nullptr : it->second.Check;
}

TvkPopupGrid* TfSetting::OrderPicker(const std::string& number) const {
    auto it = Rows.find(number);
    return it == Rows.end() ? nullptr : it->second.Picker;
}

void TfSetting::DoShow() {
    TvkScreen::DoShow();
    LayoutRows();
}

void TfSetting::LayoutRows() {
    for (const char* group : {kLayoutGroup1, kLayoutGroup2}) {
        // Position 0 of group 1 sits at y 98 and of group 2 at y 228; position n lies 47n lower,
        // so part2 index 2 lands at 322.
        int base = std::string(group) == kLayoutGroup1 ? 98 : 228;
        for (const TPanelRow& entry : ReadPanelRows(Settings, group)) {
            auto it = Rows.find(entry.Number());
            // Entries for panels this dialog has no row for are skipped.
            if (it == Rows.end())
                continue;
            TRow& row = it->second;
            row.Panel->move(24, entry.Index * 47 + base);
            row.Check->SetDowned(entry.Show);
            row.Check->Captions()->SetCaption(entry.Show ? "메뉴숨기기" : "메뉴보이기");
            // The picker's item index equals the position, and its caption is that position
            // counted from 1.
            row.Picker->SetItemIndex(entry.Index);
            row.Picker->Captions()->SetCaption(std::to_string(entry.Index + 1));
        }
    }
}

void TfSetting::btnS11Click(TvkImgButton* button) {
    // The button's downed state after the click is taken as the wanted visibility.
    bool show = button->Downed();
    button->Captions()->SetCaption(show ? "메뉴 숨기기" : "메뉴 보이기");
    // "btnS21" minus its first three letters is "S21", giving the class "pnlS21".
    std::string cls = "pnl" + button->Name().substr(3);
    std::string group = GroupOf(button->Tag());
    std::vector<TPanelRow> rows = ReadPanelRows(Settings, group);
    if (!SetRowShown(rows, cls, show)) {
        // Only a refused hide is undone on screen and explained; the button is pressed again so it
        // matches the unchanged rows.
        if (!show) {
            button->SetDowned(true);
            button->Captions()->SetCaption("메뉴 숨기기");
            ShowMessageBox("하나 이상은 메뉴가 선택 되어야 합니다.");
        }
        return;
    }
    WritePanelRows(Settings, group, rows);
    // The OK result is what lets the caller know the layout changed.
    btnClose->SetModalResult(mrOk);
    Save();
}

void TfSetting::OnSelectValue(const std::string& number, int position) {
    auto it = Rows.find(number);
    if (it == Rows.end())
        return;
    std::string group = GroupOf(it->second.Picker->Tag());
    std::vector<TPanelRow> rows = ReadPanelRows(Settings, group);
    // MoveRow refuses a move to the row's current position or a row outside the group, and then
    // nothing is written or saved.
    if (!MoveRow(rows, "pnlS" + number, position))
        return;
    WritePanelRows(Settings, group, rows);
    btnClose->SetModalResult(mrOk);
    // A move shifts other rows too, so every panel is placed again; a check click changes only its
    // own button.
    LayoutRows();
    Save();
}

std::string TfSetting::GroupOf(int tag) {
    // Tags of 20 and above belong to the second group.
    return tag >= 20 ? kLayoutGroup2 : kLayoutGroup1;
}

void TfSetting::Save() {
    // A file that cannot be written keeps the change in memory for this run.
    Settings.Save();
}

} // namespace kwo
