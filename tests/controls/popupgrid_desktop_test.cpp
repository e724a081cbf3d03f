// The drop-down picker on an X server of the test's own without a window manager, pressed as a user
// does (XTEST), on a form running modally over the window it was opened from: a press on a row
// chooses it, and a press anywhere outside the list closes it without a choice, also one on the
// window behind the form, which the form keeps from input (Qt never hears of that press).
#include "controls/vkPopupGrid.h"
#include "library/IMessageDialogs.h"
#include "tests/support/FakePointer.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/StepScript.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kwo {
namespace {

// Before the application: its windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

class PickerDesktop : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(gScreen->Server && gScreen->Server->Ok()) << "Xvfb did not start";
        ASSERT_TRUE(pointer.Ok()) << "no XTEST on the private X server";
        test::FormApp();
        owner = std::make_unique<TvkForm>();
        owner->setGeometry(0, 0, 800, 600);
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.get(), 20000));
    }

    // A form with a picker of months over the owner's window, made for each showing as a screen is;
    // it keeps every other window from input while it runs.
    void MakeForm() {
        form = std::make_unique<TvkForm>();
        form->setGeometry(100, 100, 400, 300);
        picker = new TvkPopupGrid(form.get(), form.get());
        picker->SetAutoSize(false);
        picker->SetBounds(40, 20, 120, 30);
        for (int m = 1; m <= 12; ++m)
            picker->Items().Add(std::to_string(m) + "월");
        picker->Captions()->SetCaption("월");
        picker->OnSelectValue = [this](TObject*, int i, const std::string& v) { chosen.emplace_back(i, v); };
    }

    // Whether the server shows `window` now.
    static bool Shown(std::uint32_t window) {
        const auto state = gScreen->Server->WindowState(window);
        return state && state->Viewable;
    }
    void Click(QPoint at) {
        pointer.MoveTo(at.x(), at.y());
        pointer.Press();
        pointer.Release();
    }

    test::FakePointer pointer{gScreen->Server->DisplayName()};
    std::unique_ptr<TvkForm> owner, form;
    TvkPopupGrid* picker = nullptr;
    std::vector<std::pair<int, std::string>> chosen;
};

TEST_F(PickerDesktop, APressOnARowChoosesItAndAPressAnywhereElseCloses) {
    const struct {
        const char* What;
        std::function<void(PickerDesktop&, QWidget& list)> Do;
        std::vector<std::pair<int, std::string>> Chosen;
    } cases[] = {
        {"a press on the third row",
         [](PickerDesktop& t, QWidget& list) {
             t.Click(list.mapToGlobal(QPoint(list.width() / 2, 2 * 30 + 15)));
         },
         {{2, "3월"}}},
        {"a press on the form",
         [](PickerDesktop& t, QWidget&) { t.Click(t.form->mapToGlobal(QPoint(350, 250))); },
         {}},
        {"a press on the window behind the form",
         [](PickerDesktop& t, QWidget&) { t.Click(t.owner->mapToGlobal(QPoint(700, 500))); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        chosen.clear();
        MakeForm();
        QPointer<QWidget> list;
        std::uint32_t listWindow = 0;
        test::StepScript script;
        script
            .Then(
                "the form shows", [&] { return form->isVisible() && Shown(std::uint32_t(form->winId())); },
                [&] { Click(picker->mapToGlobal(picker->rect().center())); })
            .Then(
                "the list shows",
                [&] {
                    list = picker->List();
                    return list && Shown(std::uint32_t(list->window()->winId()));
                },
                [&] {
                    listWindow = std::uint32_t(list->window()->winId());
                    c.Do(*this, *list);
                })
            .Then(
                "the list closed", [&] { return !picker->IsOpen() && !Shown(listWindow); },
                [&] { form->SetModalResult(mrOk); });
        script.Start([&] {
            if (picker->IsOpen())
                QTest::keyClick(form.get(), Qt::Key_Escape);
            form->SetModalResult(mrCancel);
        });
        form->ShowModal();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(chosen, c.Chosen);
        EXPECT_EQ(picker->Captions()->GetCaption(), c.Chosen.empty() ? "월" : c.Chosen[0].second);
    }
}

} // namespace
} // namespace kwo
