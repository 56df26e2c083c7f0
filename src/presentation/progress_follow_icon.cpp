/*
 * Reads the bar's fill each frame and moves the icon's anchors to that fraction of its parent's
 * width. Nothing moves unless both bar and icon exist.
 */
#include "presentation/progress_follow_icon.h"

#include "platform/core/reflect.h"

namespace lr {

ProgressFollowIcon* ProgressFollowIcon::instance = nullptr;

void ProgressFollowIcon::awake() { publishInstance(instance, this); }
void ProgressFollowIcon::onDestroy() { unpublishInstance(instance, this); }

void ProgressFollowIcon::update() {
    const UiImage* bar = fillAmountImage.get();
    UiRect* edge = edgeRect.get();
    if (!bar || !edge) return;
    fillAmount = bar->fillAmount();
    // Both anchors get the same point, so the icon is pinned, not stretched: a fill of 0.25 puts
    // them at x 0.25, at the height anchorMax had.
    const float y = edge->anchorMax.y;
    edge->anchorMin = Vec2(fillAmount, y);
    edge->anchorMax = Vec2(fillAmount, y);
    edge->anchoredPosition = Vec2(0, 0);
}

LR_REFLECT(ProgressFollowIcon, &ProgressFollowIcon::instance,
           field("fillAmountImage", &ProgressFollowIcon::fillAmountImage),
           field("edgeRect", &ProgressFollowIcon::edgeRect),
           field("fillAmount", &ProgressFollowIcon::fillAmount));

}  // namespace lr
