/*
 * Turns the saved number into one index and uses it across the five part lists and the sound list,
 * so a bike's parts and clip must sit at the same position in each. SetBikes does all the work:
 * start calls it once, it is also exposed as an op, and each call reads the setting again.
 */
#include "vehicle/car_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"

namespace lr {

CarManager* CarManager::instance = nullptr;

namespace {

// A list that is too short or a part whose object is gone is skipped, so a bike may lack some
// parts.
void setActiveAt(const std::vector<Weak<Object>>& parts, std::size_t k, bool on) {
    if (k < parts.size())
        if (Object* o = parts[k].get()) o->setActive(on);
}

}  // namespace

void CarManager::awake() { publishInstance(instance, this); }

void CarManager::onDestroy() { unpublishInstance(instance, this); }

void CarManager::start() { SetBikes(); }

void CarManager::SetBikes() {
    currentbike = Prefs::getInt("CurrentBike", 1);
    // With two bodies, a saved 3 becomes 1. Zero must be caught too, or the subtraction below
    // would wrap to a huge index. The stored setting is left as it was.
    if (currentbike < 1 || static_cast<std::size_t>(currentbike) > BikeBody.size()) {
        Log::info("CurrentBike {} is not a bike number 1..{}; using bike 1", currentbike, BikeBody.size());
        currentbike = 1;
    }
    // Hiding comes first; in the other order this loop would switch the chosen parts off again.
    for (std::size_t k = 0; k < BikeBody.size(); ++k)
        for (const auto* parts : {&BikeBody, &FrontTyre, &FrontFork, &BackFork, &BackTyre})
            setActiveAt(*parts, k, false);
    const auto shown = static_cast<std::size_t>(currentbike - 1);
    for (const auto* parts : {&BikeBody, &FrontTyre, &BackTyre, &FrontFork, &BackFork}) setActiveAt(*parts, shown, true);

    AudioSource* source = engineSound.get();
    if (!source) return;
    // A bike without its own entry leaves the source's present clip in place, and that clip is
    // still played.
    if (shown < BikeSounds.size()) source->clip = BikeSounds[shown];
    else Log::info("BikeSounds has no sound for bike {}", currentbike);
    source->play();
}

namespace {
std::vector<std::string> soundNames(const CarManager& m) {
    std::vector<std::string> names;
    // A null clip gives an empty name, so positions in the result still match bike numbers.
    for (const ClipRef& c : m.BikeSounds) names.push_back(c ? c->name : std::string());
    return names;
}
}  // namespace

LR_REFLECT(CarManager, &CarManager::instance,
           field("BikeBody", &CarManager::BikeBody),
           field("FrontTyre", &CarManager::FrontTyre),
           field("BackTyre", &CarManager::BackTyre),
           field("FrontFork", &CarManager::FrontFork),
           field("BackFork", &CarManager::BackFork),
           property<std::vector<std::string>, CarManager>("BikeSounds", &soundNames, nullptr),
           field("engineSound", &CarManager::engineSound),
           field("currentbike", &CarManager::currentbike),
           op("SetBikes", &CarManager::SetBikes));

}  // namespace lr
