#pragma once
// The fixture of the messaging screen tests: a session whose service base is a FakeService on
// loopback, scripted prompts, the default skin when the build made one, and the clicks the tests
// make on the screens' grids, buttons and pickers.
#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "library/Session.h"
#include "messaging/LMSParts.h"
#include "tests/support/FakeService.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScriptedDialogs.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kwo::test {

inline std::string WorkbookFixture(const std::string& name) {
    const char* dir = std::getenv("KWO_WORKBOOK_FIXTURES");
    return std::string(dir ? dir : "tests/messaging/fixtures") + "/" + name;
}

// A reply envelope around `obj` (JSON text).
inline std::string Envelope(const std::string& obj, const std::string& result = "SUCCESS",
                            const std::string& errCode = "", const std::string& msg = "") {
    return R"({"RESULT":")" + result + R"(","ERRCODE":")" + errCode + R"(","MSG":")" + msg +
           R"(","MOVEPAGE":null,"OBJ":)" + obj + "}";
}

struct TGroupRow {
    std::string Name, Count, No;
};

inline std::string GroupsReply(const std::vector<TGroupRow>& groups, const std::string& total) {
    std::string rows;
    for (const auto& g : groups)
        rows += std::string(rows.empty() ? "" : ",") + R"({"GROUP_NAME":")" + g.Name + R"(","CNT":")" +
                g.Count + R"(","GROUP_NO":")" + g.No + R"(","TOT_USER_CNT":")" + total + R"("})";
    return Envelope("[" + rows + "]");
}

inline std::string CustomersReply(const std::vector<std::pair<std::string, std::string>>& phonesAndMemos,
                                  int firstSeq = 9001) {
    std::string rows;
    for (const auto& [phone, memo] : phonesAndMemos)
        rows += std::string(rows.empty() ? "" : ",") + R"({"HP_NO":")" + phone + R"(","MEMO":")" + memo +
                R"(","SEQ_NO":")" + std::to_string(firstSeq++) + R"("})";
    return Envelope("[" + rows + "]");
}

inline const std::string kDone = Envelope("null");

// Runs `action` on the first visible top-level widget of type T once a modal loop shows it.
template <class T> QPointer<QTimer> WhenShown(std::function<void(T&)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(*t);
                return;
            }
    });
    timer->start();
    return timer;
}

// A press and release on a grid cell, as the user clicks it.
inline void ClickCell(TLmsGrid* grid, int row, int column, Qt::MouseButton button = Qt::LeftButton) {
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), button, Qt::NoModifier, cell.center());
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

class LmsScreenTest : public ::testing::Test, public WithFormApp {
protected:
    void SetUp() override {
        const std::string skin = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
        if (std::filesystem::exists(skin))
            gSession.SkinModule = LoadSkinModule(skin);
    }
    void TearDown() override { gSession.SkinModule.reset(); }

    // Saves a grab of `w` when KWO_SCREEN_DIR names a folder (for looking at the screens).
    static void Grab(QWidget& w, const char* name) {
        if (const char* dir = std::getenv("KWO_SCREEN_DIR"))
            w.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }

    FakeService fake;
    ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    ScriptedDialogs dialogs;
};

} // namespace kwo::test
