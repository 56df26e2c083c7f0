/*
 * Runs a spelling game in which a helicopter brings the letters of a word one at a time.
 * ShowHeliCopter hangs the current letter on the helicopter, DropLetter releases it onto the road,
 * and LetterCollected advances the progress and, at the end of a word, grants a power and rebuilds
 * the panels. Progress is two numbers in Prefs, the active word and the active letter, which the
 * methods read afresh, so they must be written before anything is redrawn from them. The
 * helicopter flies under a mount that is kept level with the car.
 */
#include "hazards/heli_manager.h"

#include "hazards/left_behind.h"
#include "hazards/detail/word_list.h"
#include "hazards/heli_movement.h"
#include "hazards/letter.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lr {

HeliManager* HeliManager::instance = nullptr;

namespace {

// Children still in the tree count: a destroyed panel letter lingers until the frame
// ends, and a rebuild and a pickup can fall in the same frame.
Object* firstLiveChild(const Object& o) {
    for (Object* c : o.children())
        if (!c->destroyPending()) return c;
    return nullptr;
}

// Destroys up to limit of o's children still in the tree, in order; returns how many.
// A destroy leaves the child in place until the frame ends, so the walk stays valid.
std::size_t destroyLiveChildren(const Object& o, std::size_t limit) {
    std::size_t n = 0;
    for (Object* c : o.children()) {
        if (n == limit) break;
        if (c->destroyPending()) continue;
        c->destroy();
        ++n;
    }
    return n;
}

UiText* textOf(Object& o) { return o.getComponentInChildren<UiText>(true); }

// Guards the division in pinMount, where an axis scaled to nearly zero would give a huge or
// infinite result.
bool usableScale(const Vec3& s) {
    return std::abs(s.x) > 1e-6f && std::abs(s.y) > 1e-6f && std::abs(s.z) > 1e-6f;
}

}  // namespace

// Gives 0 to 25 for a letter of either case and -1 for anything else: 'c' becomes 'C' and returns
// 2.
int HeliManager::letterIndex(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return -1;
    return c - 'A';
}

void HeliManager::awake() {
    publishInstance(instance, this);
    // The check comes before start builds the panels, and the saved word number is an index into
    // the list that remains after it.
    word_list::validate(words);
}

void HeliManager::start() { rebuildPanels(); }

void HeliManager::onDestroy() { unpublishInstance(instance, this); }

// Pinned in the physics step and again late in the frame, so the mount keeps up with the car
// whichever of the two moved it.
void HeliManager::fixedUpdate() { pinMount(); }
void HeliManager::lateUpdate() { pinMount(); }

// Checks both saved numbers before they are used as indexes. The result points into words and
// holds only while that list is unchanged. Once the last word is done, w equals words.size(),
// which is logged and gives null.
const Word* HeliManager::checkedWord(int w, int l, std::string_view where) const {
    if (w < 0 || static_cast<std::size_t>(w) >= words.size()) {
        Log::info("HeliManager {}: ActiveWord {} outside the {} words; nothing to drop", where, w, words.size());
        return nullptr;
    }
    const Word& word = words[static_cast<std::size_t>(w)];
    if (l < 0 || static_cast<std::size_t>(l) >= word.Letters.size()) {
        Log::info("HeliManager {}: ActiveLetter {} outside word {} \"{}\"; nothing to drop", where, l, w,
                  word.Letters);
        return nullptr;
    }
    return &word;
}

// The road follows the car in z only: the mount under the car's parent holds the car's
// z, the road's centre in x, road axes and metres, so the helicopter's local x is a lane
// and its local z metres ahead of the car.
Object& HeliManager::mountFor(Object* carParent) {
    // The mount is reused while it hangs under the same parent; a change of parent or a pending
    // destroy calls for a new one.
    Object* m = mount_.get();
    if (!m || m->destroyPending() || m->parent() != carParent) {
        m = &Object::create("HelicopterMount", carParent);
        mount_ = m;
    }
    pinMount();
    return *m;
}

void HeliManager::pinMount() {
    Object* m = mount_.get();
    if (!m) return;
    const PlayerCar* car = PlayerCar::instance;
    Transform& t = m->transform;
    t.setRotation(Quat(1, 0, 0, 0));
    if (Transform* p = t.parent()) {
        const Vec3 s = p->lossyScale();
        // Dividing by the parent's scale cancels it: under a parent scaled by 2 the mount gets
        // 0.5, so one local unit is one metre in the world.
        if (usableScale(s)) t.setLocalScale(Vec3(1) / s);
    }
    // Without a car the mount keeps the z it has.
    const float z = car ? car->transform().position().z : t.position().z;
    t.setPosition(Vec3(0, 0, z));
}

// A negative number counts as words left on purpose of flow: ShowHeliCopter then goes on to
// checkedWord, which logs it. A finished list, such as word 6 of 6, ends quietly here.
bool HeliManager::hasWordsLeft() const {
    const int w = Prefs::getInt(ACTIVE_WORD_STR, 0);
    return w < 0 || static_cast<std::size_t>(w) < words.size();
}

// Sends the helicopter in with the current letter. A bad saved position or a missing helicopter
// ends the call before anything moves.
void HeliManager::ShowHeliCopter() {
    if (!hasWordsLeft()) return;
    const int w = Prefs::getInt(ACTIVE_WORD_STR, 0);
    const int l = Prefs::getInt(ACTIVE_LETTER_STR, 0);
    const Word* word = checkedWord(w, l, "ShowHeliCopter");
    if (!word) return;
    Object* heli = Helicopter.get();
    if (!heli) {
        Log::write("Helicopter is Null");
        return;
    }
    const PlayerCar* car = PlayerCar::instance;
    // Parenting to the mount comes before the tweens, because their targets are local: z = 25
    // means 25 metres ahead of the car only under the mount.
    heli->setParent(&mountFor(car ? car->gameObject().parent() : nullptr), true);
    heli->setActive(true);
    // The helicopter may have no HeliMovement, or lose it during the two seconds of approach, so
    // the callback checks again.
    const Weak<HeliMovement> movement = heli->getComponent<HeliMovement>();
    tween::localMoveZ(*this, heli->transform, 25, 2).onComplete([movement] {
        if (HeliMovement* m = movement.get()) m->StartHeliMovement();
    });
    tween::localRotate(*this, heli->transform, Vec3(0, 180, 0), 0.5f);

    Log::write(fmt::format("{},{}", w, words.size()));
    const int k = letterIndex(word->Letters[static_cast<std::size_t>(l)]);
    Object* holder = CurrentLetter.get();
    // The template list may be shorter than the alphabet or have empty entries. In that case the
    // helicopter still flies, without a letter, and onSent is still called.
    if (k < 0 || static_cast<std::size_t>(k) >= Letters.size() || !Letters[static_cast<std::size_t>(k)]) {
        Log::info("HeliManager: no letter template {} (of {})", k, Letters.size());
    } else if (!holder) {
        Log::write("CurrentLetter is Null");
    } else {
        Letters[static_cast<std::size_t>(k)](holder);
    }
    if (onSent) onSent();
}

// The letter is let go only after the helicopter has flown ahead to z = 65, one second after the
// call.
void HeliManager::DropLetter() {
    Object* heli = Helicopter.get();
    if (!heli) {
        Log::write("Helicopter is Null");
        return;
    }
    const Weak<HeliManager> self = this;
    tween::localMoveZ(*this, heli->transform, 65, 1).onComplete([self] {
        HeliManager* m = self.get();
        if (!m) return;
        if (Object* holder = m->CurrentLetter.get()) {
            if (Object* first = firstLiveChild(*holder)) {
                // Pickup is enabled only now, so the letter cannot be collected while it still
                // hangs on the helicopter. The lr:: prefix is needed because this class has a
                // member also called Letter.
                if (auto* letter = first->getComponent<lr::Letter>()) letter->canTrigger = true;
                // Taken off the holder, the letter no longer travels with the helicopter and the
                // car.
                first->setParent(nullptr, true);
                // A letter the car misses stays on the road behind it.
                if (!first->getComponent<LeftBehind>()) first->addComponent<LeftBehind>();
            }
        }
        Object* h = m->Helicopter.get();
        if (!h) return;
        // The helicopter first turns to a 30 degree pitch for half a second, then takes two
        // seconds to reach z = -50, behind the car.
        tween::sequence(*m)
            .append(tween::localRotate(*m, h->transform, Vec3(30, 180, 0), 0.5f))
            .append(tween::localMoveZ(*m, h->transform, -50, 2).ease(Ease::InBack));
    });
}

// With the word "CAR", the first pickup stores letter 1 and shows progress. The third makes the
// count 3, equal to the word's length, so the power is given, the word number goes up and the
// letter number returns to 0.
void HeliManager::LetterCollected() {
    const int w = Prefs::getInt(ACTIVE_WORD_STR, 0);
    const int l = Prefs::getInt(ACTIVE_LETTER_STR, 0);
    // A copy from an earlier pass can arrive after the last word; nothing is written then.
    const Word* word = checkedWord(w, l, "LetterCollected");
    if (!word) return;
    const int collected = l + 1;
    Prefs::setInt(ACTIVE_LETTER_STR, collected);
    if (static_cast<std::size_t>(collected) != word->Letters.size()) {
        showProgress(collected);
        return;
    }
    // The power belongs to the word just finished, so the old w is passed, not the number stored
    // next.
    GiveLevelCompletePowers(w);
    Prefs::setInt(ACTIVE_WORD_STR, w + 1);
    Prefs::setInt(ACTIVE_LETTER_STR, 0);
    // rebuildPanels reads the active word from Prefs, so the new number has to be stored before
    // this call. It leaves words alone, so the word pointer is still good for the banner.
    rebuildPanels();
    showWordComplete(word->Letters);
}

void HeliManager::showProgress(int collected) {
    if (UiRect* panel = CollectionLettersPanels.get()) {
        panel->gameObject().setActive(true);
        tween::anchorPos(*this, *panel, Vec2(0, 0), 1);
        // The second step moves to where the panel already is, which serves as a one-second hold
        // before it slides away to y = 200.
        tween::sequence(*this)
            .append(tween::anchorPos(*this, *panel, Vec2(0, 0), 1))
            .append(tween::anchorPos(*this, *panel, Vec2(0, 0), 1))
            .append(tween::anchorPos(*this, *panel, Vec2(0, 200), 1));
    } else {
        Log::write("CollectionLettersPanels is Null");
    }
    Log::info("Active Letter: {}", collected);
    Object* panel = LetterPanel.get();
    if (!panel) {
        Log::write("LetterPanel is Null");
        return;
    }
    // The first `collected` live letters light up (walked in place: a pickup is a frame
    // of play like any other, and a list of them would cost the heap).
    int lit = 0;
    // rebuildPanels creates the letters in spelling order, so lighting from the front matches the
    // order of collection. Each call starts again at the first letter, which also lights earlier
    // ones still dark since the panel was rebuilt. Letters awaiting destruction are skipped and do
    // not count.
    for (Object* c : panel->children()) {
        if (lit >= collected) break;
        if (c->destroyPending()) continue;
        ++lit;
        if (UiText* t = textOf(*c)) t->setEnabled(true);
    }
}

void HeliManager::showWordComplete(const std::string& word) {
    if (UiText* t = WordCompleteText.get()) {
        // Written into the text's own storage, which the last word left big enough.
        t->text.assign("Word Completed: ");
        t->text += word;
    }
    if (UiRect* banner = WordComplete.get()) {
        // One second in, one second of hold made by a move to the same place, then five seconds
        // out to the left.
        tween::sequence(*this)
            .append(tween::anchorPos(*this, *banner, Vec2(0, 0), 1))
            .append(tween::anchorPos(*this, *banner, Vec2(0, 0), 1))
            .append(tween::anchorPos(*this, *banner, Vec2(-600, 0), 5));
    } else {
        Log::write("WordComplete is Null");
    }
}

// Clears the old letters and lays out the active word in both panels. The old ones stay in the
// tree until the frame ends, next to the new, which is why other walks skip children with a
// pending destroy.
void HeliManager::rebuildPanels() {
    Object* dull = DullLetterPanel.get();
    Object* bright = LetterPanel.get();
    if (dull) {
        // The bright panel loses as many letters as the dull one had.
        const std::size_t dropped = destroyLiveChildren(*dull, SIZE_MAX);
        if (bright) destroyLiveChildren(*bright, dropped);
    }
    const int w = Prefs::getInt(ACTIVE_WORD_STR, 0);
    if (w < 0) {
        Log::info("HeliManager: ActiveWord {} is negative; the word panels stay empty", w);
        return;
    }
    // With all words finished, the panels are left empty and nothing is logged.
    if (static_cast<std::size_t>(w) >= words.size()) return;
    for (char c : words[static_cast<std::size_t>(w)].Letters) {
        const int k = letterIndex(c);
        if (k < 0) continue;  // the list was checked at creation; a later edit is skipped
        const std::string shown(1, abc[static_cast<std::size_t>(k)]);
        // Each panel needs both its holder and its template; one can be filled while the other is
        // absent.
        if (dull && DullLetter) {
            Object& o = DullLetter(dull);
            if (UiText* t = textOf(o)) t->text = shown;
        }
        if (bright && Letter) {
            Object& o = Letter(bright);
            if (UiText* t = textOf(o)) t->text = shown;
        }
    }
}

// The index is the word's place in the list, from 0 to 5; a word beyond that gives no power. The
// two nitro cases pass no time, so kPowerTime does not apply to them.
void HeliManager::GiveLevelCompletePowers(int index) {
    constexpr int kPowerTime = 10;
    PlayerCar* car = PlayerCar::instance;
    NitroManager* nitro = NitroManager::instance;
    switch (index) {
        case 0: if (car) car->Fly(kPowerTime); break;
        case 1: if (car) car->UFO(kPowerTime); break;
        case 2: if (nitro) nitro->ApplyNitro(); break;
        case 3: if (car) car->FireTruck(kPowerTime); break;
        case 4: if (car) car->RamBody(kPowerTime); break;
        case 5: if (nitro) nitro->ApplyNitro(); break;
        default: return;
    }
    // A missing receiver is only logged. LetterCollected goes on to the next word all the same, so
    // that power is not given later.
    if ((index == 2 || index == 5) ? !nitro : !car)
        Log::info("HeliManager: no {} for the power of word {}", index == 2 || index == 5 ? "NitroManager" : "PlayerCar",
                  index);
}

LR_REFLECT(HeliManager, &HeliManager::instance,
           property<std::vector<std::string>, HeliManager>("words",
                                                           [](HeliManager& m) {
                                                               // Built anew at each read, so changing the result
                                                               // does not change the words in play.
                                                               std::vector<std::string> out;
                                                               for (const Word& w : m.words) out.push_back(w.Letters);
                                                               return out;
                                                           },
                                                           nullptr),
           property<bool, HeliManager>("Helicopter", [](HeliManager& m) { return static_cast<bool>(m.Helicopter); },
                                       nullptr),
           op("ShowHeliCopter", &HeliManager::ShowHeliCopter),
           op("LetterCollected", &HeliManager::LetterCollected),
           op("GiveLevelCompletePowers", &HeliManager::GiveLevelCompletePowers),
           op("DropLetter", &HeliManager::DropLetter));

}  // namespace lr
