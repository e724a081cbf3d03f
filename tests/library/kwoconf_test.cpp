// The settings file shipped in the install tree reads without a complaint and gives every
// configured address and telephone line a value.
#include "library/Session.SettingsTable.h"

#include <gtest/gtest.h>

TEST(ShippedSettingsFile, ReadsCleanAndFillsTheAddresses) {
    kwo::TSettingsTable t;
    std::vector<std::string> problems;
    ASSERT_TRUE(t.LoadFile(std::string(KWO_SOURCE_DIR) + "/library/KWO.conf", &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (int id : {65024, 65025, 65026, 65027, 65029, 65030, 65031, 65032, 65036, 65037, 65049, 65050, 65052,
                   65053, 65054, 65055})
        EXPECT_FALSE(t.Text(id).empty()) << id;
    EXPECT_EQ(t.Text(kwo::IDS_URL_SERVICE_BASE).back(), '/');
    EXPECT_NE(t.Text(kwo::IDS_URL_UPDATE).back(), '/');
    // The telephone lines the screens print after "대표번호:" and "문의 :", and the partners' lines.
    for (const char* tel :
         {"ServiceTel", "CctvInstallTel", "MusicPartnerTel", "HairPartnerTel", "SavingPartnerTel"})
        EXPECT_FALSE(t.Named(tel).empty()) << tel;
}
