#include "menus/shop_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace lr {

ShopManager* ShopManager::instance = nullptr;

void ShopManager::awake() {}
void ShopManager::start() {}
void ShopManager::onEnable() {}
void ShopManager::onDisable() {}
void ShopManager::onDestroy() { unpublishInstance(instance, this); }
void ShopManager::shopStart() {}
void ShopManager::requestVideo(int) {}
void ShopManager::setInteractable(int, bool) {}
void ShopManager::StartWatchingAds(int) {}
void ShopManager::ContinueWatchingAds() {}
void ShopManager::OnAdShown() {}
void ShopManager::OnAdShownFail() {}
void ShopManager::GrantReward(int) {}
int ShopManager::GetRewardTypeForIndex(int) { return 0; }
void ShopManager::ExitShopSaveValues() {}
Routine ShopManager::waitforsec() { co_return; }

}  // namespace lr
