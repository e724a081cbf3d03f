// The settings tab of the CCTV screen: the recorders registered with the server and the per-POS
// camera assignments kept in CCTV.ini.
#include "services/cctv/uLinkSv4.h"

#include "messaging/shop/PayScreenParts.h"

#include "services/cctv/uCCTVConfig.h"
#include "services/cctv/uCCTVSetting.h"
#include "services/cctv/uLinkSv4.View.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "shell/core/uEmptyForm.h"

#include <QLineEdit>
#include <QTableWidget>

namespace kwo {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Trimming means stray spaces neither pass the empty checks nor defeat the duplicate comparisons.
std::string Trimmed(const QLineEdit* edit) {
    return TrimText(edit->text().toStdString());
}

// A cell with no item reads as an empty string.
std::string Cell(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? TrimText(item->text().toStdString()) : std::string();
}

// Answers other than "yes" (no, Escape, the question closed) leave everything as it is.
bool Confirmed(const char* text) {
    return AskMessageBox("안내", text, mbYes | mbNo) == mrYes;
}

} // namespace

// The list is fetched from the server each time this sub-tab opens, before the page is shown and
// the usage code is sent.
void TFLinkSv4::btnEquipmentClick() {
    SetCaptionColour(btnEquipment, clWhite);
    SetCaptionColour(btnPosSetting, clBlack);
    LoadRecorders();
    pgcSetting->SetActivePageIndex(0);
    SendCode(CctvUsage::Recorders);
}

void TFLinkSv4::LoadRecorders() {
    const TServiceReply reply = CallService(kRecorderListService, RecorderListRequest(UserId()),
                                            {ServiceOptions::Msg::ShowUnlessE000, true, ""});
    // A failed or empty reply leaves FRecorders, the marks and the grid as they were.
    if (!reply.Transferred || !reply.HasResult() || !reply.Success() || !reply.HasObj())
        return;
    const TJSONArray list = reply.Json.GetJSONArray("OBJ");
    // Read whole first: a recorder without a key the grid needs leaves the grid as it was.
    std::vector<TRecorderRow> rows;
    for (int i = 0; i < list.Length(); ++i)
        rows.push_back(RecorderRowOf(list.GetJSONObject(i)));
    ClearRecorderGrid();
    FRecorders = std::move(rows);
    // Every mark starts at "0", so after any reload nothing is selected and Modify and Delete ask
    // for a row again.
    FRecorderMarks.assign(FRecorders.size(), "0");
    FillRecorderGrid();
}

void TFLinkSv4::ClearRecorderGrid() {
    // FRecorders and the marks are cleared together so their indexes stay in step with the grid
    // rows.
    FRecorders.clear();
    FRecorderMarks.clear();
    sgEquipment->setRowCount(0);
    pnlNoneEquipments->show();
}

// Column 7 repeats FRecorderMarks[i]; the painter and SelectedRecorder read the vector, not the
// cell.
void TFLinkSv4::FillRecorderGrid() {
    std::vector<std::vector<std::string>> cells;
    for (size_t i = 0; i < FRecorders.size(); ++i) {
        const TRecorderRow& r = FRecorders[i];
        // The password column shows a mask: the password itself stays in FRecorders.
        cells.push_back({r.Number, r.Fields.No, r.Fields.Serial, r.Fields.Ip, r.Fields.Port, r.Fields.Id,
                         r.Fields.Password.empty() ? "" : "****", FRecorderMarks[i]});
    }
    FillListGrid(sgEquipment, cells);
    pnlNoneEquipments->setVisible(FRecorders.empty());
}

// The first "1" mark wins; -1 means no row was clicked since the last load.
int TFLinkSv4::SelectedRecorder() const {
    for (size_t i = 0; i < FRecorderMarks.size(); ++i)
        if (FRecorderMarks[i] == "1")
            return int(i);
    return -1;
}

// The mode is read from the panel's visibility, not from the picker, so whichever call last showed
// or hid palIPInput decides it.
bool TFLinkSv4::IpMode() const {
    return !palIPInput->isHidden();
}

void TFLinkSv4::sgEquipmentSelectCell(int row) {
    // A click past the list, or on a recorder without a number, changes nothing.
    if (row < 0 || size_t(row) >= FRecorders.size() || FRecorders[size_t(row)].Fields.No.empty())
        return;
    const TRecorderFields& f = FRecorders[size_t(row)].Fields;
    edtEquipmentNo->setText(Q(f.No));
    edtEquipmentSerialNo->setText(Q(f.Serial));
    edtEquipmentIP->setText(Q(f.Ip));
    edtEquipmentPort->setText(Q(f.Port));
    edtEquipmentID->setText(Q(f.Id));
    edtEquipmentPassword->setText(Q(f.Password));
    // Exactly one mark becomes "1", and the mark cells are rewritten so they agree with
    // FRecorderMarks.
    for (size_t i = 0; i < FRecorderMarks.size(); ++i) {
        FRecorderMarks[i] = int(i) == row ? "1" : "0";
        if (QTableWidgetItem* item = sgEquipment->item(int(i), 7))
            item->setText(Q(FRecorderMarks[i]));
    }
    // A recorder without a serial number opens in IP mode, and any other opens in serial mode.
    palIPInput->setVisible(edtEquipmentSerialNo->text().isEmpty());
    // A repaint lets the painter redraw the highlight from the new marks.
    sgEquipment->viewport()->update();
}

// Index 0 is the serial entry and 1 the IP/Port entry; any other index leaves the mode alone.
void TFLinkSv4::popEquipmentGbnSelectValue(int index) {
    if (index == 0)
        palIPInput->hide();
    else if (index == 1)
        palIPInput->show();
}

void TFLinkSv4::btnRegisterEquipmentClick() {
    TRecorderFields typed;
    typed.Serial = Trimmed(edtEquipmentSerialNo);
    typed.Id = Trimmed(edtEquipmentID);
    typed.Password = Trimmed(edtEquipmentPassword);
    typed.Ip = Trimmed(edtEquipmentIP);
    typed.Port = Trimmed(edtEquipmentPort);
    std::vector<TRecorderFields> known;
    for (const TRecorderRow& r : FRecorders)
        known.push_back(r.Fields);
    // The mode is read once and used both for the checks and for which fields are emptied, so the
    // two agree.
    const bool ip = IpMode();
    if (const std::string message = RecorderRegisterCheck(ip, typed, known); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    // The other mode's fields are emptied on screen and in the request, so only the chosen mode's
    // values reach the server.
    if (ip) {
        edtEquipmentSerialNo->clear();
        typed.Serial.clear();
    } else {
        edtEquipmentIP->clear();
        edtEquipmentPort->clear();
        typed.Ip.clear();
        typed.Port.clear();
    }
    RegisterRecorder(typed);
}

void TFLinkSv4::RegisterRecorder(const TRecorderFields& fields) {
    const TServiceReply reply =
        CallService(kRecorderRegisterService, RecorderRegisterRequest(UserId(), fields),
                    {ServiceOptions::Msg::Show, true, ""});
    if (!reply.Success())
        return;
    ShowMessageBox("등록되었습니다.");
    LoadRecorders();
    // ID and password stay filled, so the next recorder can be added with the same login.
    for (QLineEdit* edit : {edtEquipmentNo, edtEquipmentSerialNo, edtEquipmentIP, edtEquipmentPort})
        edit->clear();
}

// With `all` false the login fields are kept; only true empties ID and password too.
void TFLinkSv4::ClearRecorderFields(bool all) {
    for (QLineEdit* edit : {edtEquipmentNo, edtEquipmentSerialNo, edtEquipmentIP, edtEquipmentPort})
        edit->clear();
    if (all) {
        edtEquipmentID->clear();
        edtEquipmentPassword->clear();
    }
}

void TFLinkSv4::btnModifyEquipmentClick() {
    const int selected = SelectedRecorder();
    if (selected < 0) {
        ShowMessageBox("수정할 항목을 선택해 주십시오.");
        return;
    }
    // The comparison uses the stored row, whose password is in the clear, not the masked grid
    // cell.
    const TRecorderFields& row = FRecorders[size_t(selected)].Fields;
    TRecorderFields typed;
    typed.No = Trimmed(edtEquipmentNo);
    typed.Serial = Trimmed(edtEquipmentSerialNo);
    typed.Ip = Trimmed(edtEquipmentIP);
    typed.Port = Trimmed(edtEquipmentPort);
    typed.Id = Trimmed(edtEquipmentID);
    typed.Password = Trimmed(edtEquipmentPassword);
    if (const std::string message = RecorderModifyCheck(IpMode(), typed, row); !message.empty()) {
        ShowMessageBox(message);
        // The number field is read-only, yet a change to it is still caught and the stored number
        // is put back.
        if (message == kRecorderNumberFixed)
            edtEquipmentNo->setText(Q(row.No));
        return;
    }
    if (!Confirmed("수정하시겠습니까?"))
        return;
    ModifyRecorder(typed);
}

void TFLinkSv4::ModifyRecorder(const TRecorderFields& fields) {
    const TServiceReply reply = CallService(kRecorderModifyService, RecorderModifyRequest(UserId(), fields),
                                            {ServiceOptions::Msg::Show, true, ""});
    if (!reply.Success())
        return;
    ShowMessageBox("수정되었습니다.");
    LoadRecorders();
    ClearRecorderFields(true);
}

void TFLinkSv4::btnDeleteEquipmentClick() {
    const int selected = SelectedRecorder();
    if (selected < 0) {
        ShowMessageBox("삭제할 항목을 선택해 주십시오.");
        return;
    }
    if (!Confirmed("삭제하시겠습니까?"))
        return;
    // The recorder number is the key here, and the same number serves as the VEC in CCTV.ini.
    DeleteRecorder(FRecorders[size_t(selected)].Fields.No);
}

void TFLinkSv4::DeleteRecorder(const std::string& recorderNo) {
    const TServiceReply reply =
        CallService(kRecorderDeleteService, RecorderDeleteRequest(UserId(), recorderNo),
                    {ServiceOptions::Msg::Show, true, ""});
    // Without both a result and success, nothing local changes, so CCTV.ini keeps the recorder's
    // assignments.
    if (!reply.HasResult() || !reply.Success())
        return;
    // The recorder is gone: so are its cameras' assignments, which would otherwise point at nothing.
    TCCTVConfig::Instance().DeleteSettingsOfVec(recorderNo);
    ShowMessageBox("삭제되었습니다.");
    ClearRecorderFields(true);
    LoadRecorders();
}

// --- per-POS assignments ------------------------------------------------------------------------------

void TFLinkSv4::btnPosSettingClick() {
    SetCaptionColour(btnPosSetting, clWhite);
    SetCaptionColour(btnEquipment, clBlack);
    popVecNum->Items().Clear();
    // The prompt entry stays first and becomes the caption, so saving without a choice fails the
    // VEC check. The numbers come from FRecorders, which btnEquipmentClick loads whenever the
    // settings tab opens.
    popVecNum->Items().Add(kChooseVec);
    for (const TRecorderRow& r : FRecorders)
        popVecNum->Items().Add(r.Fields.No);
    popVecNum->Captions()->SetCaption(kChooseVec);
    popVecNum->update();
    LoadPosSettings();
    pgcSetting->SetActivePageIndex(1);
    SendCode(CctvUsage::PosSettings);
}

void TFLinkSv4::LoadPosSettings() {
    TCCTVConfig& cfg = TCCTVConfig::Instance();
    const int n = cfg.GetSettingCount();
    // With no settings the panel covers the grid and the grid is left untouched.
    pnlNoneCCTVSetting->setVisible(n <= 0);
    if (n <= 0)
        return;
    std::vector<std::vector<std::string>> cells;
    for (int i = 0; i < n; ++i)
        cells.push_back({std::to_string(i + 1), cfg.GetSettingVec(i), cfg.GetSettingPos(i),
                         cfg.GetSettingChannel(i), cfg.GetSettingCamera(i), "0"});
    FillListGrid(sgPosSettings, cells);
}

void TFLinkSv4::sgPosSettingsSelectCell(int row) {
    if (row < 0 || row >= sgPosSettings->rowCount())
        return;
    // Columns 1-4 hold VEC, POS, CH and CAM, copied back into the inputs for editing.
    popVecNum->Captions()->SetCaption(Cell(sgPosSettings, row, 1));
    popVecNum->update();
    edtPosNumber->setText(Q(Cell(sgPosSettings, row, 2)));
    edtChannelNumber->setText(Q(Cell(sgPosSettings, row, 3)));
    edtCameraNumber->setText(Q(Cell(sgPosSettings, row, 4)));
    // Only the hidden column 5 records the choice; the row is drawn the same either way.
    for (int i = 0; i < sgPosSettings->rowCount(); ++i)
        if (QTableWidgetItem* item = sgPosSettings->item(i, 5))
            item->setText(i == row ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFLinkSv4::btnSavePosClick() {
    // The VEC is the picker's caption, so the prompt text reaches the check when nothing was
    // chosen.
    TPosAssignment typed{TrimText(popVecNum->Captions()->GetCaption()), Trimmed(edtPosNumber),
                         Trimmed(edtChannelNumber), Trimmed(edtCameraNumber)};
    std::vector<TPosAssignment> known;
    // Grid rows count as known only while the no-settings panel is hidden, that is, after a load
    // that found settings.
    for (int i = 0; i < sgPosSettings->rowCount() && pnlNoneCCTVSetting->isHidden(); ++i)
        known.push_back({Cell(sgPosSettings, i, 1), Cell(sgPosSettings, i, 2), Cell(sgPosSettings, i, 3),
                         Cell(sgPosSettings, i, 4)});
    const TPosCheck check = PosAssignmentCheck(typed, known);
    if (!check.Message.empty()) {
        ShowMessageBox(check.Message);
        if (check.Focus == TPosField::Pos)
            edtPosNumber->setFocus();
        else if (check.Focus == TPosField::Channel)
            edtChannelNumber->setFocus();
        else if (check.Focus == TPosField::Camera)
            edtCameraNumber->setFocus();
        return;
    }
    // AddSetting takes POS, channel, camera and then VEC. On false nothing is reloaded and no code
    // is sent.
    if (!TCCTVConfig::Instance().AddSetting(typed.Pos, typed.Channel, typed.Camera, typed.Vec))
        return;
    LoadPosSettings();
    SendCode(CctvUsage::PosSaved);
}

void TFLinkSv4::btnRemovePosClick() {
    int selected = -1;
    for (int i = 0; i < sgPosSettings->rowCount() && pnlNoneCCTVSetting->isHidden() && selected < 0; ++i)
        if (Cell(sgPosSettings, i, 5) == "1")
            selected = i;
    if (selected < 0) {
        ShowMessageBox("삭제할 항목을 선택해 주십시오.");
        return;
    }
    if (!Confirmed("삭제하시겠습니까?"))
        return;
    // The grid row is passed as the setting index, since LoadPosSettings fills rows in the file's
    // order from 0. A negative result changes nothing on screen.
    if (TCCTVConfig::Instance().DeleteSetting(selected) >= 0) {
        ShowMessageBox("삭제되었습니다.");
        // The grid is emptied first because LoadPosSettings leaves it untouched once the last
        // setting is gone.
        sgPosSettings->setRowCount(0);
        LoadPosSettings();
    }
}

void TFLinkSv4::btnSettingClick() {
    // Only a result of 1 from the split dialog applies the file's screen type to the view; the
    // usage code is sent either way.
    if (ShowOverBackdrop(this,
                         [](QWidget* owner) -> QWidget* { return new TfCCTVSetting(nullptr, owner); }) == 1)
        FView->ApplyScreenType(TCCTVConfig::Instance().GetScreenType());
    SendCode(CctvUsage::SplitClosed);
}

} // namespace kwo
