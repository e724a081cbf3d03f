/*
 * Builds the settings dialog's rows, one per side-panel menu, and keeps them in step with the row
 * lists stored in Settings under two groups. The constructor adds four rows, one in group 1 and
 * three in group 2. LayoutRows then reads each group to place every panel and to set its toggle
 * button and order picker. A toggle runs btnS11Click and a picker choice runs OnSelectValue: each
 * reads the row's group, changes it, writes it back, sets the result to 1 and saves. Updating is
 * raised while code sets a button's state, so the toggled handler ignores it.
 */
#include "uSetting.h"

#include "controls/ResourceLib.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "uMainButton.h"
#include "uSetting.Model.h"

#include <QLabel>
#include <QShowEvent>

namespace kwo {

namespace {

QLabel* HeaderLabel(QWidget* parent, const QString& text, int x, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, 0, width, 36);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The name serves both as object name and as the style sheet's selector, so the grey strip and its
// top border apply to this frame only.
QFrame* HeaderPanel(QWidget* parent, const QString& name, int top) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(24, top, 607, 36);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: #f2f2f2; border-top: 2px solid #555; }").arg(name));
    HeaderLabel(panel, QStringLiteral("순서"), 0, 120);
    HeaderLabel(panel, QStringLiteral("메뉴"), 120, 300);
    HeaderLabel(panel, QStringLiteral("관리"), 420, 187);
    return panel;
}

} // namespace

TfSetting::TfSetting(TEncJSONObject& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Settings(settings) {
    setObjectName(QStringLiteral("fSetting"));
    setWindowTitle(QStringLiteral("환경설정"));
    setFixedSize(655, 387);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto* caption = new QLabel(QStringLiteral("환경설정"), this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setGeometry(24, 16, 400, 30);
    QFont big = caption->font();
    big.setPointSize(14);
    big.setBold(true);
    caption->setFont(big);

    HeaderPanel(this, QStringLiteral("Panel1"), 60);
    HeaderPanel(this, QStringLiteral("Panel2"), 190);
    // Tags under 20 land in group 1 and the rest in group 2 (see GroupOf); `items` gives each
    // picker one entry per position in its group.
    AddRow("11", QStringLiteral("날씨"), 1, 11);
    AddRow("21", QStringLiteral("뉴스"), 3, 21);
    AddRow("22", QStringLiteral("경영정보"), 3, 22);
    AddRow("23", QStringLiteral("메모장"), 3, 23);

    auto* close = new TMainButton(this, QStringLiteral("btnClose"), "header_close", 0, QStringLiteral("X"));
    close->setGeometry(615, 12, 28, 28);
    // CloseResultValue is 2 unless a save has already set it to 1.
    connect(close, &QAbstractButton::clicked, this, [this] { done(CloseResultValue); });

    // Centres the dialog on the parent's top-level window, not on the parent widget itself.
    if (parent) {
        QWidget* top = parent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    LayoutRows();
}

void TfSetting::AddRow(const std::string& number, const QString& title, int items, int tag) {
    TRow row;
    QString n = QString::fromStdString(number);
    row.Panel = new QFrame(this);
    row.Panel->setObjectName(QStringLiteral("pnlS") + n);
    row.Panel->setGeometry(24, 0, 607, 47);
    row.Panel->setProperty("Tag", tag);
    row.Picker = new QComboBox(row.Panel);
    row.Picker->setObjectName(QStringLiteral("popS") + n);
    row.Picker->setProperty("Tag", tag);
    row.Picker->setGeometry(30, 10, 60, 26);
    for (int i = 1; i <= items; ++i)
        row.Picker->addItem(QString::number(i));
    auto* label = new QLabel(title, row.Panel);
    label->setGeometry(120, 0, 300, 47);
    label->setAlignment(Qt::AlignCenter);
    row.Check = new TMainButton(row.Panel, QStringLiteral("btnS") + n, "bt_s_p_85", tag);
    row.Check->SetPictureCode("bt_s_p_85", "bt_s_n_85");
    row.Check->setCheckable(true);
    row.Check->setGeometry(470, 10, 85, 27);
    row.Check->ApplySkin(SkinModuleHandle(gSession.SkinModule));
    TMainButton* check = row.Check;
    // Without the Updating check, setChecked in LayoutRows would run btnS11Click and save again.
    connect(check, &QAbstractButton::toggled, this, [this, check] {
        if (!Updating)
            btnS11Click(check);
    });
    // activated fires only on a user choice, not on setCurrentIndex, so LayoutRows does not
    // trigger it.
    connect(row.Picker, &QComboBox::activated, this, [this, number](int index) { OnSelectValue(number, index); });
    Rows[number] = row;
}

void TfSetting::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LayoutRows();
}

void TfSetting::LayoutRows() {
    Updating = true;
    for (const char* group : {kLayoutGroup1, kLayoutGroup2}) {
        // Top of each group's first row; for example, index 2 in group 2 is placed at 2 * 47 + 228
        // = 322.
        int base = std::string(group) == kLayoutGroup1 ? 98 : 228;
        for (const TPanelRow& entry : ReadPanelRows(Settings, group)) {
            // Stored entries with no matching row are skipped.
            auto it = Rows.find(entry.Number());
            if (it == Rows.end())
                continue;
            TRow& row = it->second;
            row.Panel->move(24, entry.Index * 47 + base);
            row.Check->setChecked(entry.Show);
            row.Check->setText(entry.Show ? QStringLiteral("메뉴숨기기") : QStringLiteral("메뉴보이기"));
            row.Picker->setCurrentIndex(entry.Index);
        }
    }
    Updating = false;
}

void TfSetting::btnS11Click(TMainButton* button) {
    bool show = button->isChecked();
    button->setText(show ? QStringLiteral("메뉴 숨기기") : QStringLiteral("메뉴 보이기"));
    // Turns "btnS11" into "pnlS11", the name the stored rows use.
    std::string cls = "pnl" + button->objectName().toStdString().substr(3);
    std::string group = GroupOf(button->Tag());
    std::vector<TPanelRow> rows = ReadPanelRows(Settings, group);
    // If SetRowShown returns false on a hide, the button is turned back on with Updating raised so
    // this handler does not run again, and the message says at least one menu must stay shown.
    if (!SetRowShown(rows, cls, show)) {
        if (!show) {
            Updating = true;
            button->setChecked(true);
            Updating = false;
            button->setText(QStringLiteral("메뉴 숨기기"));
            ShowMessageBox("하나 이상은 메뉴가 선택 되어야 합니다.");
        }
        return;
    }
    WritePanelRows(Settings, group, rows);
    CloseResultValue = 1;
    Save();
}

void TfSetting::OnSelectValue(const std::string& number, int position) {
    auto it = Rows.find(number);
    if (it == Rows.end())
        return;
    std::string group = GroupOf(it->second.Picker->property("Tag").toInt());
    std::vector<TPanelRow> rows = ReadPanelRows(Settings, group);
    // When MoveRow returns false, nothing is written or saved.
    if (!MoveRow(rows, "pnlS" + number, position))
        return;
    WritePanelRows(Settings, group, rows);
    CloseResultValue = 1;
    // A move shifts other rows of the group, so every row is placed again.
    LayoutRows();
    Save();
}

// For example, tag 11 gives group 1, and tags 21 to 23 give group 2.
std::string TfSetting::GroupOf(int tag) { return tag >= 20 ? kLayoutGroup2 : kLayoutGroup1; }

void TfSetting::Save() {
    // A file that cannot be written keeps the change in memory for this run.
    Settings.Save();
}

} // namespace kwo
