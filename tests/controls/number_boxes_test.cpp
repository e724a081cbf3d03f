// The boxes of one number in parts, joined: a number pasted or dropped into any of them, written with
// or without separators, parted as it is written (a telephone number as a Korean one is, a number of
// fixed parts by the boxes' lengths), a shorter paste going in where it lands, and a refusal that
// says what is wrong with the number. Real boxes and a real picker, offscreen.
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/ScriptedDialogs.h"
#include "tests/support/gui/WaysIn.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

const std::string kMobilePrefixes = "앞자리가 010, 011, 016, 017, 018, 019인 번호만 입력 가능합니다.";
const std::string kNoTelephone = "올바른 전화번호가 아닙니다.";

// The sets of boxes the screens join: a mobile number (a prefix picker and two boxes of 4), a shop
// telephone (three boxes of 4) and a business number (boxes of 3, 2 and 5).
enum class TSet { Mobile, Shop, Business };

struct TBoxes {
    TvkForm Form;
    TvkPopupGrid* Prefix = nullptr;
    std::vector<QLineEdit*> Boxes;

    explicit TBoxes(TSet set) {
        Form.resize(500, 100);
        int left = 10;
        auto box = [&](int length) {
            QLineEdit* edit =
                MakeLineEdit(&Form, QStringLiteral("edt%1").arg(Boxes.size()), {left, 30, 70, 30});
            AcceptDigitsOnly(edit, length);
            Boxes.push_back(edit);
            left += 90;
        };
        if (set == TSet::Mobile) {
            Prefix = MakeDropDown(&Form, &Form, "popPrefix", {left, 30, 70, 30}, "010");
            for (const char* item : {"010", "011", "016", "017", "018", "019"})
                Prefix->Items().Add(item);
            left += 90;
            box(4);
            box(4);
            JoinTelephoneBoxes({Boxes[0], Boxes[1]}, Prefix);
        } else if (set == TSet::Shop) {
            box(4);
            box(4);
            box(4);
            JoinTelephoneBoxes({Boxes[0], Boxes[1], Boxes[2]});
        } else {
            box(3);
            box(2);
            box(5);
            JoinNumberBoxes({Boxes[0], Boxes[1], Boxes[2]});
        }
        Form.show();
    }
    // What the set shows: the picker's choice first, when it has one.
    QStringList Shown() const {
        QStringList shown;
        if (Prefix)
            shown << QString::fromStdString(Prefix->Captions()->GetCaption());
        for (const QLineEdit* box : Boxes)
            shown << box->text();
        return shown;
    }
};

using test::TWayIn;
const TWayIn kWaysIn[] = {test::PasteByCtrlV(), test::Drop(true)};

class NumberBoxesTest : public test::WithFormApp {
protected:
    NumberBoxesTest() { QGuiApplication::clipboard()->clear(); }

    // Enters `text` into the `box`th box of a fresh `set` (its boxes holding `before`), and answers
    // what the set then shows and the messages said.
    std::pair<QStringList, std::vector<std::string>> Enter(TSet set, const QStringList& before, int box,
                                                           const QString& text, const TWayIn& way) {
        TBoxes boxes(set);
        boxes.Form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&boxes.Form));
        for (int i = 0; i < before.size(); ++i)
            boxes.Boxes[size_t(i)]->setText(before[i]);
        QLineEdit* into = boxes.Boxes[size_t(box)];
        into->setFocus();
        into->end(false);
        test::ScriptedDialogs dialogs(test::ScriptedDialogs::TMode::Lenient);
        way.Enter(into, text);
        // A refusal speaks once the paste or the drop has ended.
        QCoreApplication::processEvents();
        Focused = Caret = -1;
        for (size_t i = 0; i < boxes.Boxes.size(); ++i)
            if (QApplication::focusWidget() == boxes.Boxes[i])
                Focused = int(i), Caret = boxes.Boxes[i]->cursorPosition();
        return {boxes.Shown(), dialogs.Shown()};
    }
    int Focused = -1, Caret = -1;
};

// A whole number, pasted or dropped into each box of the mobile and the shop telephone boxes: what
// each set then shows, or the message that refuses it (the set staying as it was).
struct TWhole {
    const char* Name;
    QString Number;
    QStringList Mobile;
    std::string MobileRefusal;
    QStringList Shop;
    std::string ShopRefusal;
};
void PrintTo(const TWhole& whole, std::ostream* out) {
    *out << whole.Name;
}

const QStringList kMobileEmpty{QStringLiteral("010"), {}, {}};
const QStringList kShopEmpty{{}, {}, {}};
QStringList Parts(const char* a, const char* b, const char* c) {
    return {QString::fromLatin1(a), QString::fromLatin1(b), QString::fromLatin1(c)};
}

const TWhole kWholeNumbers[] = {
    {"Seoul9", QStringLiteral("021234567"), kMobileEmpty, kMobilePrefixes, Parts("02", "123", "4567"), {}},
    {"Seoul10", QStringLiteral("0212345678"), kMobileEmpty, kMobilePrefixes, Parts("02", "1234", "5678"), {}},
    {"Area10", QStringLiteral("0311234567"), kMobileEmpty, kMobilePrefixes, Parts("031", "123", "4567"), {}},
    {"Area11",
     QStringLiteral("03112345678"),
     kMobileEmpty,
     kMobilePrefixes,
     Parts("031", "1234", "5678"),
     {}},
    {"Mobile10",
     QStringLiteral("0111234567"),
     Parts("011", "123", "4567"),
     {},
     Parts("011", "123", "4567"),
     {}},
    {"Mobile10b",
     QStringLiteral("0162345678"),
     Parts("016", "234", "5678"),
     {},
     Parts("016", "234", "5678"),
     {}},
    {"Mobile11",
     QStringLiteral("01012345678"),
     Parts("010", "1234", "5678"),
     {},
     Parts("010", "1234", "5678"),
     {}},
    {"Written",
     QStringLiteral("019-234-5678"),
     Parts("019", "234", "5678"),
     {},
     Parts("019", "234", "5678"),
     {}},
    {"WrittenSeoul",
     QStringLiteral("02 1234 5678\n"),
     kMobileEmpty,
     kMobilePrefixes,
     Parts("02", "1234", "5678"),
     {}},
    // A business's 050 number: a four-digit prefix.
    {"Business11",
     QStringLiteral("05051234567"),
     kMobileEmpty,
     kMobilePrefixes,
     Parts("0505", "123", "4567"),
     {}},
    {"Business12",
     QStringLiteral("050412345678"),
     kMobileEmpty,
     kMobilePrefixes,
     Parts("0504", "1234", "5678"),
     {}},
    // No telephone number is written so: a three-digit prefix with 6 digits after it, 12 digits.
    {"Area9", QStringLiteral("031123456"), kMobileEmpty, kNoTelephone, kShopEmpty, kNoTelephone},
    {"Twelve", QStringLiteral("010123456789"), kMobileEmpty, kNoTelephone, kShopEmpty, kNoTelephone},
};

class WholeNumberTest : public NumberBoxesTest,
                        public ::testing::TestWithParam<std::tuple<TWhole, TWayIn>> {};

TEST_P(WholeNumberTest, FillsTheBoxesAsItIsWrittenFromAnyOfThem) {
    const auto& [number, way] = GetParam();
    struct TSetCase {
        TSet Set;
        int Boxes;
        QStringList Empty, Taken;
        std::string Refusal;
    } sets[] = {{TSet::Mobile, 2, kMobileEmpty, number.Mobile, number.MobileRefusal},
                {TSet::Shop, 3, kShopEmpty, number.Shop, number.ShopRefusal}};
    for (const TSetCase& set : sets)
        for (int box = 0; box < set.Boxes; ++box) {
            SCOPED_TRACE(testing::Message()
                         << (set.Set == TSet::Mobile ? "mobile" : "shop") << " box " << box);
            const auto [shown, said] = Enter(set.Set, {}, box, number.Number, way);
            EXPECT_EQ(shown, set.Taken);
            EXPECT_EQ(said, set.Refusal.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{set.Refusal});
            // Taken, the keyboard is in the last box, after its digits.
            if (set.Refusal.empty()) {
                EXPECT_EQ(Focused, set.Boxes - 1);
                EXPECT_EQ(Caret, set.Taken.back().size());
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EachNumberEachWayIn, WholeNumberTest,
                         ::testing::Combine(::testing::ValuesIn(kWholeNumbers), ::testing::ValuesIn(kWaysIn)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

// A part of a number entered into a box that already holds digits, or a number's part after its
// prefix: where it goes, where the cursor ends, or the refusal.
struct TPart {
    const char* Name;
    TSet Set;
    QStringList Before;
    int Box;
    QString Entered;
    QStringList Taken;
    std::string Refusal;
    int CaretBox = -1, Caret = -1;
};
void PrintTo(const TPart& part, std::ostream* out) {
    *out << part.Name;
}

const TPart kParts[] = {
    // What fits the box it lands in goes in; what it pushes past the box's end goes on, as typed.
    {"RunsOn",
     TSet::Mobile,
     {QStringLiteral("12")},
     0,
     QStringLiteral("5678"),
     Parts("010", "1256", "78"),
     {},
     1,
     2},
    {"IntoTheNextBox",
     TSet::Mobile,
     {QStringLiteral("1234")},
     0,
     QStringLiteral("5678"),
     Parts("010", "1234", "5678"),
     {},
     1,
     4},
    {"AheadOfTheNextBox",
     TSet::Shop,
     {QStringLiteral("02"), QStringLiteral("123"), QStringLiteral("4")},
     1,
     QStringLiteral("45"),
     Parts("02", "1234", "54"),
     {},
     2,
     1},
    {"NoRoomLeft",
     TSet::Mobile,
     {QStringLiteral("1234"), QStringLiteral("5678")},
     0,
     QStringLiteral("9"),
     Parts("010", "1234", "5678"),
     "숫자는 8자리까지 입력 가능합니다."},
    // The number after its prefix, in the box where it begins.
    {"AfterThePrefix7",
     TSet::Mobile,
     {},
     0,
     QStringLiteral("2345678"),
     Parts("010", "234", "5678"),
     {},
     1,
     4},
    {"AfterThePrefix8",
     TSet::Shop,
     {QStringLiteral("031")},
     1,
     QStringLiteral("23456789"),
     Parts("031", "2345", "6789"),
     {},
     2,
     4},
    {"NoPartOfANumber", TSet::Mobile, {}, 1, QStringLiteral("12345"), kMobileEmpty, kNoTelephone},
    // Parts of fixed lengths: a shorter number runs on from where it lands, a whole one fills them
    // from any box.
    {"FixedRunsOn", TSet::Business, {}, 0, QStringLiteral("12345678"), Parts("123", "45", "678"), {}, 2, 3},
    {"FixedWhole",
     TSet::Business,
     {},
     2,
     QStringLiteral("1234567890"),
     Parts("123", "45", "67890"),
     {},
     2,
     5},
    {"FixedTooLong",
     TSet::Business,
     {},
     0,
     QStringLiteral("12345678901"),
     kShopEmpty,
     "숫자는 10자리까지 입력 가능합니다."},
};

class NumberPartTest : public NumberBoxesTest, public ::testing::TestWithParam<std::tuple<TPart, TWayIn>> {};

TEST_P(NumberPartTest, GoesInWhereItLandsOrIsRefusedSayingWhy) {
    const auto& [part, way] = GetParam();
    const auto [shown, said] = Enter(part.Set, part.Before, part.Box, part.Entered, way);
    EXPECT_EQ(shown, part.Taken);
    EXPECT_EQ(said,
              part.Refusal.empty() ? std::vector<std::string>{} : std::vector<std::string>{part.Refusal});
    if (part.Refusal.empty()) {
        EXPECT_EQ(Focused, part.CaretBox);
        EXPECT_EQ(Caret, part.Caret);
    }
}

INSTANTIATE_TEST_SUITE_P(EachPartEachWayIn, NumberPartTest,
                         ::testing::Combine(::testing::ValuesIn(kParts), ::testing::ValuesIn(kWaysIn)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

} // namespace
} // namespace kwo
