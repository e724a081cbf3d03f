#include "messaging/lms/uLMSExcelAdd.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCustomers.Model.h"
#include "messaging/lms/uWaitSplash.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"
#include "library/IFileChooser.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>

namespace kwo {

TfLMSExcelAdd::TfLMSExcelAdd(TComponent* AOwner, QWidget* AParent, const TLMSExcelAddArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSExcelAdd", {460, 365}), UserID(args.UserID) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("고객 관리"));
    lblNote =
        MakeLmsLabel(this, QStringLiteral("lblNote"), QRect(30, 62, 400, 48),
                     QStringLiteral("*발송 1회당 대상자는 최대 1천명까지 가능하므로, 1천명 이상 대상자에게 "
                                    "발송할 경우에는 나눠서 발송해주시길 바랍니다."),
                     12);
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet(QStringLiteral("color: #d9534f; background: transparent;"));
    MakeLmsLabel(this, {}, QRect(30, 124, 80, 32), QStringLiteral("그룹"), 13, true);
    popGroupList = MakeGroupPicker(this, this, "popGroupList", QRect(114, 124, 316, 32));
    MakeLmsLabel(this, {}, QRect(30, 172, 80, 32), QStringLiteral("엑셀 파일"), 13, true);
    edtFileNm = MakeLineEdit(this, QStringLiteral("edtFileNm"), QRect(114, 172, 224, 32), 100);
    edtFileNm->setEnabled(false);
    btnExcelSearch = MakeFixedPictureButton(this, this, "btnExcelSearch", QRect(345, 174, 85, 27),
                                            "bt_s_n_85", "찾아보기", -13, TColor(0x333333));
    btnExcelSearch->OnClick = [this](TObject*) { btnExcelSearchClick(); };
    MakeLmsLabel(this, {}, QRect(30, 220, 80, 32), QStringLiteral("고객수"), 13, true);
    lblCustomer =
        MakeLmsLabel(this, QStringLiteral("lblCustomer"), QRect(114, 220, 200, 32), QStringLiteral("0 명"));
    btnExcelAdd = MakeFixedPictureButton(this, this, "btnExcelAdd", QRect(170, 296, 120, 35), "BT_M_P_120",
                                         "등록", -14, clWhite);
    btnExcelAdd->OnClick = [this](TObject*) { btnExcelAddClick(); };
}

void TfLMSExcelAdd::DoShow() {
    TvkScreen::DoShow();
    LoadGroups();
}

void TfLMSExcelAdd::LoadGroups() {
    popGroupList->Items().Clear();
    GroupNumbers.clear();
    // Every message the service sends is shown, an empty-result one too.
    const TServiceReply reply = CallService(kGroupListService, GroupListRequest(UserID));
    if (reply.Success() && reply.HasObj())
        FillGroupPicker(popGroupList, GroupNumbers, reply.Json.GetJSONArray("OBJ"));
}

void TfLMSExcelAdd::btnExcelSearchClick() {
    // The reader loads while the user picks a file, not after.
    Standby.Start();
    const std::string path = ChooseFileToOpen("엑셀 파일", "Excel File (*.xlsx *.xls)");
    if (!path.empty())
        ReadWorkbook(path);
}

namespace {

// Reads the workbook in the reading process while the window goes on painting, under a wait box
// whose "취소" ends the reading; nullopt when the reading was cancelled. The wait also ends when
// the program is told to quit (every event loop returns then): that is a cancel too, so the window
// thread never sits waiting for a reader.
std::optional<TWorksheet> ReadWhileWaiting(QWidget* owner, const std::string& path,
                                           const TWorkbookLimits& limits, TWorkbookReaderStandby& standby) {
    TWorkbookReading reading(path, 6, limits, &standby);
    QEventLoop loop;
    QSocketNotifier ready(reading.Fd(), QSocketNotifier::Read);
    TfWaitSplash wait(owner);
    bool over = false;
    wait.AllowCancel([&] {
        ready.setEnabled(false);
        reading.Cancel();
        loop.quit();
    });
    const auto pump = [&] {
        if (!reading.Cancelled() && reading.Pump()) {
            over = true;
            ready.setEnabled(false);
            loop.quit();
        }
    };
    QObject::connect(&ready, &QSocketNotifier::activated, &loop, pump);
    // The reading's own deadline is seen even while the reader is silent.
    QTimer deadline;
    QObject::connect(&deadline, &QTimer::timeout, &loop, pump);
    deadline.start(250);
    wait.show();
    wait.raise();
    over = reading.Pump();
    if (!over)
        loop.exec();
    if (!over)
        reading.Cancel();
    if (reading.Cancelled())
        return std::nullopt;
    return reading.Result();
}

} // namespace

void TfLMSExcelAdd::ReadWorkbook(const std::string& path) {
    TExcelReading reading;
    try {
        std::optional<TWorksheet> sheet = ReadWhileWaiting(this, path, ReadingLimits, Standby);
        if (!sheet)
            return; // cancelled: the earlier reading stays, and nothing is said
        reading = ReadExcelCustomers(std::move(*sheet));
    } catch (const EWorkbookError& e) {
        // The workbook is already released; the earlier reading stays.
        ShowMessageBox(e.what());
        return;
    }
    if (!reading.Complete) {
        // Nothing of a file that stops at a faulty row can be uploaded; the earlier reading stays.
        ShowMessageBox(reading.Message);
        return;
    }
    Customers = std::move(reading.Customers);
    lblCustomer->setText(QString::number(reading.Count) + QStringLiteral(" 명"));
    edtFileNm->setText(QString::fromStdString(std::filesystem::path(path).filename().string()));
}

void TfLMSExcelAdd::btnExcelAddClick() {
    if (popGroupList->Captions()->GetCaption() == "선택하세요") {
        ShowMessageBox("그룹을 선택해 주십시오.");
        return;
    }
    if (Customers.empty()) {
        ShowMessageBox("등록된 고객이 없습니다.");
        return;
    }
    const std::string groupNo = GroupNoOfCaption(popGroupList, GroupNumbers);
    const std::string request = ExcelUploadRequest(UserID, groupNo, Customers);
    TServiceReply reply;
    {
        // Freed when the request returns or raises.
        std::unique_ptr<TfWaitSplash> wait(new TfWaitSplash(this));
        wait->ShowNow();
        reply = CallService(kCustomerAddService, request);
    }
    if (reply.Success()) {
        ShowMessageBox("등록되었습니다.");
        SetModalResult(1);
    }
}

} // namespace kwo
