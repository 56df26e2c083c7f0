#pragma once
// The main menu's seven-day reward panel and the platform daily-rewards component.
#include "platform/core/object.h"

namespace lr {

class MainManager;

/// Builds "DailyRewardPanel" under `screen` with its RewardPanelManager (the manager
/// decides at its start whether the panel stays shown), and hosts the DailyRewards
/// component with its myClaim and IntegrationTimedRewards on "DailyRewards" under `root`.
/// Returns the panel.
Object& buildMenuDailyRewards(Object& screen, Object& root, MainManager& menu);

}  // namespace lr
