#pragma once
// The fixture of the messaging screen tests: a session whose service base is a FakeService on
// loopback, scripted prompts and file choices, the messaging screens registered, the default skin
// when the build made one, and the clicks the tests make on the screens' grids and pickers.
#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSService.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/support/FakeService.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedFileChooser.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace kwo::test {

inline std::string WorkbookFixture(const std::string& name) {
    const char* dir = std::getenv("KWO_WORKBOOK_FIXTURES");
    return std::string(dir ? dir : "tests/messaging/fixtures") + "/" + name;
}

struct TGroupRow {
    std::string Name, Count, No;
};

inline std::string GroupsReply(const std::vector<TGroupRow>& groups, const std::string& total) {
    Json rows = Json::array();
    for (const auto& g : groups)
        rows.push_back(
            {{"GROUP_NAME", g.Name}, {"CNT", g.Count}, {"GROUP_NO", g.No}, {"TOT_USER_CNT", total}});
    return SuccessReply(rows);
}

inline std::string CustomersReply(const std::vector<std::pair<std::string, std::string>>& phonesAndMemos,
                                  int firstSeq = 9001) {
    Json rows = Json::array();
    for (const auto& [phone, memo] : phonesAndMemos)
        rows.push_back({{"HP_NO", phone}, {"MEMO", memo}, {"SEQ_NO", std::to_string(firstSeq++)}});
    return SuccessReply(rows);
}

// A press and release on a grid cell, as the user clicks it.
inline void ClickCell(TLmsGrid* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    QTableWidget* table = grid->Table();
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QTest::mouseClick(table->viewport(), button, Qt::NoModifier, cell.center());
}

// Chooses row `row` of a picker's list the way the user does: the list drops down, the row is
// taken.
inline void PickRow(TvkPopupGrid* picker, int row) {
    QTimer::singleShot(0, picker, [picker, row] { picker->ChooseRow(row); });
    ClickOn(picker);
}

// The usage codes posted so far, in order.
inline std::vector<std::string> UsageCodes(const FakeService& fake) {
    std::vector<std::string> codes;
    for (const auto& r : fake.Requests("TULK_COMM_005.jt"))
        codes.push_back(r.Json()["TR_CODE"].get<std::string>());
    return codes;
}

// The raw request bodies a service got, in order.
inline std::vector<std::string> Bodies(const FakeService& fake, const std::string& service) {
    std::vector<std::string> out;
    for (const auto& r : fake.Requests(service))
        out.push_back(r.ReqData());
    return out;
}

// The merchant data the messaging screen reads.
inline constexpr const char* kShopMerchantData =
    R"({"USER_ID":"shop01","ID_DESC":"행복마트","ID_PHONE":"02-1234-5678","ID_MOBILE":"010-5555-6666",)"
    R"("COMPNO":"1234567890","MANNUM":"M7","COMPIDX":"11"})";

// The balance reply: 12,000 won, SMS 20, LMS 50, MMS 200.
inline std::string BalanceReply(const std::string& balance = "12000", const std::string& useType = "1") {
    return SuccessReply(Json{{"BALANCE", balance},
                             {"SMS_USE_TYPE", useType},
                             {"SMS_COST", "20"},
                             {"LMS_COST", "50"},
                             {"MMS_COST", "200"}});
}

// The sender check's reply.
inline std::string SenderCheckReply(bool verified) {
    return SuccessReply(Json{{"USE_FLAG", verified ? "true" : "false"}});
}

class LmsScreenTest : public ::testing::Test, public WithFormApp {
protected:
    void SetUp() override {
        RegisterMessagingScreens();
        // Showing the screen asks for the balance and whether the sender number is verified.
        fake.Reply("TULK_LMSS_009.jt", BalanceReply());
        fake.Reply("TULK_COMM_031.jt", SenderCheckReply(true));
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
        // Showing the screen reads the message charge's products.
        fake.Reply("TULK_COMM_008.jt", SuccessReply(Json::array()));
    }
    void TearDown() override { gSession.SkinModule.reset(); }

    // Shows `form` on its compose tab for the shop, its sends answered as accepted.
    void ShowComposeTab(TfLMSService& form) {
        fake.Reply("TULK_LMSS_005.jt", GroupsReply({{"단골", "2", "101"}}, "2"));
        fake.Reply("TULK_LMSS_010.jt", SuccessReply());
        form.MerchantData = TJSONObject(kShopMerchantData);
        form.show();
        form.btnMenu2->SetDowned(true);
        form.btnMenu1Click(form.btnMenu2);
    }

    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    TScreenRegistration registration;
    FakeService fake;
    ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    ScriptedDialogs dialogs;
    ScriptedFileChooser files;
};

} // namespace kwo::test
