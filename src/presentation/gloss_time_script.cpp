#include "presentation/gloss_time_script.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace lr {

void GlossTimeScript::update() {
    glossTime += Time::unscaledDeltaTime() * kSpeed;
    if (glossMaterial) glossMaterial->setFloat("_GlossTime", glossTime);
    // The wrap comes after the write: the material sees the value past 2.5 for one frame.
    if (glossTime > kWrapAbove) glossTime = kWrapTo;
}

LR_REFLECT(GlossTimeScript, nullptr, field("glossTime", &GlossTimeScript::glossTime));

}  // namespace lr
