/*
 * Pins the AdSwitch enum to the table of remoteSwitchFields(): enum values serve as indexes into
 * it, so an entry moved on one side alone would compile and yet make the facade read a
 * neighbouring switch.
 */
#include "ads/ads_manager.h"
#include "ads/fire_base_remote_config.h"

#include <gtest/gtest.h>

namespace lr {
namespace {

// The facade reads a switch by its AdSwitch position in the shared table.
TEST(AdSwitchOrder, FollowsTheSwitchTable) {
    const std::pair<AdSwitch, const char*> expected[] = {
        {AdSwitch::adDelay, "adDelay"},           {AdSwitch::openAd, "openAd"},
        {AdSwitch::OnNextAd, "OnNextAd"},         {AdSwitch::Rwd2xPanel, "Rwd2xPanel"},
        {AdSwitch::maxAdmobAd, "maxAdmobAd"},     {AdSwitch::bannerAd, "bannerAd"},
        {AdSwitch::RectBanner, "RectBanner"},     {AdSwitch::WinLose, "WinLose"},
        {AdSwitch::levelWiseAd, "levelWiseAd"},   {AdSwitch::AppSwitch, "AppSwitch"},
        {AdSwitch::resetTimer, "resetTimer"},     {AdSwitch::interNetwork, "interNetwork"},
        {AdSwitch::rewardNetwork, "rewardNetwork"}, {AdSwitch::openAdNetwork, "openAdNetwork"},
        {AdSwitch::smllBnrNetwork, "smllBnrNetwork"}, {AdSwitch::rectBnrNetwork, "rectBnrNetwork"},
        {AdSwitch::levelWiseOpenAd, "levelWiseOpenAd"}, {AdSwitch::removead, "removead"},
        {AdSwitch::mainrestart, "mainrestart"},
    };
    const auto table = remoteSwitchFields();
    // A size mismatch has to stop the test, because the loop indexes the table by enum value. A
    // new switch therefore needs a row in the list above as well.
    ASSERT_EQ(table.size(), std::size(expected));
    for (const auto& [sw, key] : expected)
        EXPECT_STREQ(table[static_cast<std::size_t>(sw)].key, key);
}

}  // namespace
}  // namespace lr
