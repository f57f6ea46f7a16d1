// The automation's options put to work before the first scene.
#include <gtest/gtest.h>

#include "data/LocalSave.h"
#include "progress/ShopItemInfo.h"
#include "progress/ShopMgr.h"
#include "support/GameFixture.h"
#include "tooling/automation/Automation.h"

namespace {

using AutomationPrepare = GameTest;

// --use-item leaves what unlocking and choosing the item in the shop would, and keeps the rest.
TEST_F(AutomationPrepare, TheItemToUseIsUnlockedAndChosenInTheStore) {
    LocalSave::SetInt("Gold", 120);
    AutomationOptions o;
    o.useItem = 6;
    Automation automation(o);
    std::string error;
    ASSERT_TRUE(automation.Prepare(*eng, dir.Path(), error)) << error;
    EXPECT_EQ(LocalSave::GetInt(ShopMgr::USE_ITEM_ID, 0), 6);
    EXPECT_TRUE(LocalSave::GetBool(std::string(ShopItemInfo::UNLOCK_KEY) + "6", false));
    EXPECT_FALSE(LocalSave::GetBool(std::string(ShopItemInfo::UNLOCK_KEY) + "5", false));
    EXPECT_EQ(LocalSave::GetInt("Gold", 0), 120);
}

}  // namespace
