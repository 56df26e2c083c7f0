// The helicopter on the real car: a pass that drops the next missing letter and its
// pickup, words completing with their powers, weaving counts, saved indices that point
// outside the list, and the word list check.
#include "hazards/heli_manager.h"

#include "hazards/detail/word_list.h"
#include "hazards/heli_movement.h"
#include "hazards/left_behind.h"
#include "hazards/letter.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "scenes/gameplay_heli.h"
#include "scenes/gameplay_letters.h"
#include "scenes/gameplay_player_car.h"
#include "scenes/scene_widgets.h"
#include "support/world.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace lr::test {
namespace {

// Turns a null pointer into an exception, which GoogleTest reports as a failure of this test
// alone; dereferencing it would bring down the whole run.
template <class T>
T& must(T* p) {
    if (!p) throw std::runtime_error("a component or object the test needs is missing");
    return *p;
}

// Builds a small scene with the real car, the nitro manager and the helicopter part. Saved keys
// are cleared before and after each test, because progress through the words lives in Prefs and
// would otherwise leak from one test into the next.
class HeliTest : public WorldTest {
protected:
    HeliTest() { Prefs::resetForTests(); }
    ~HeliTest() override { Prefs::resetForTests(); }

    /// Builds the car and the helicopter part; saved keys set before this are read at start.
    /// A fresh scene each call, so a table of cases starts clean every time.
    void build(std::vector<Word> words = {}) {
        // Kept in a member because the scene's builder runs later, when the scene loads. An empty
        // list leaves the manager's default words in place.
        words_ = std::move(words);
        engine.registerScene(3, "HeliWorld", [this] {
            ConstructionScope scope;
            Object& root = Object::create("Gameplay");
            carObject = &makePlayerCar(&root);
            Object::create("NitroManager", &root).addComponent<NitroManager>();
            GameplayParts parts;
            parts.root = &root;
            parts.panel = &scene::makeScreen("GameplayPanel", 1, &root);
            buildGameplayHeli(parts);
            // Replaced before the manager wakes, so the check at creation sees this list.
            if (!words_.empty()) root.find("HeliManager")->getComponent<HeliManager>()->words = words_;
        });
        engine.loadSceneImmediate(3);
        carObject->transform.setPosition({0, 0, 100});
        frames(2);
    }

    HeliManager& heli() { return must(HeliManager::instance); }
    HeliMovement& movement() { return must(must(heli().Helicopter.get()).getComponent<HeliMovement>()); }
    Object& holder() { return must(heli().CurrentLetter.get()); }
    static int saved(std::string_view key) { return Prefs::getInt(key, 0); }

    // Destroyed children stay in the parent's list until the engine flushes them. Leaving them out
    // keeps letters of an earlier word out of the counts and texts below.
    static std::vector<Object*> live(const Object& o) {
        std::vector<Object*> out;
        for (Object* c : o.children())
            if (!c->destroyPending()) out.push_back(c);
        return out;
    }
    // Joins the dull labels in child order, which spells the word being collected; it is empty
    // when there is no such word.
    std::string dullWord() {
        std::string s;
        for (Object* c : live(must(heli().DullLetterPanel.get()))) s += must(c->getComponent<UiText>()).text;
        return s;
    }
    // One entry per letter of the word, true where the bright label is switched on: {true, true,
    // false} means two of three letters are shown as collected.
    std::vector<bool> brightShown() {
        std::vector<bool> out;
        for (Object* c : live(must(heli().LetterPanel.get()))) out.push_back(must(c->getComponent<UiText>()).enabled());
        return out;
    }

    Object* carObject = nullptr;
    std::vector<Word> words_;
};

TEST_F(HeliTest, APassDropsTheNextMissingLetterAndItsPickupAdvancesTheWord) {
    // Must be saved before build(), because the manager reads it at start. Index 1 in "FLY" means
    // F is already collected and L is the next to drop.
    Prefs::setInt("ActiveLetter", 1);
    build({{"FLY", 0}, {"UFO", 0}});
    EXPECT_EQ(dullWord(), "FLY");
    // The bright labels are still off after loading, although one letter is saved; the pickup
    // further down lights both F and L.
    EXPECT_EQ(brightShown(), (std::vector<bool>{false, false, false}));
    movement().MinLaneChanceTimes = 0;
    movement().MaxLaneChanceTimes = 1;

    heli().ShowHeliCopter();
    ASSERT_EQ(live(holder()).size(), 1u);
    Object& letter = *live(holder()).front();
    EXPECT_EQ(letter.name, "LetterL");
    // A carried letter cannot be picked up; it is armed only on release.
    EXPECT_FALSE(must(letter.getComponent<Letter>()).canTrigger);

    // The entry ends 25 m ahead of the car wherever the car has gone meanwhile.
    carObject->transform.setPosition({0, 0, 140});
    // The pass has a fixed timeline when it does not weave: 2 s of entry and 1 s out to the drop.
    // This stops just before the entry ends, the next step just after it, and the one after that
    // at 3.09 s, past the drop.
    advance(1.99);
    Object& copter = must(heli().Helicopter.get());
    EXPECT_NEAR(copter.transform.position().z - carObject->transform.position().z, 25, 0.2f);
    advance(0.1);
    EXPECT_EQ(letter.parent(), &holder()) << "no weaves: still carried while it pulls ahead";

    advance(1.0);
    EXPECT_EQ(letter.parent(), nullptr) << "released into the world";
    EXPECT_TRUE(must(letter.getComponent<Letter>()).canTrigger);
    EXPECT_NEAR(letter.transform.position().y, 0, 0.05f) << "the letter lies on the road";
    const Vec3 droppedAt = letter.transform.position();
    EXPECT_GT(droppedAt.z - carObject->transform.position().z, 55);
    // Half a second more, during which the helicopter flies on; an unchanged position shows that
    // the letter no longer moves with it.
    advance(0.5);
    EXPECT_EQ(letter.transform.position(), droppedAt) << "it stays where it fell";
    EXPECT_TRUE(letter.getComponent<LeftBehind>()) << "a missed letter is removed once far behind";

    // Puts the letter on the car instead of driving there, so the pickup does not depend on speed
    // or lane.
    letter.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_EQ(saved("ActiveLetter"), 2);
    EXPECT_EQ(saved("ActiveWord"), 0);
    EXPECT_FALSE(must(letter.getComponent<Letter>()).canTrigger);
    EXPECT_TRUE(must(heli().CollectionLettersPanels.get()).gameObject().activeSelf());
    EXPECT_EQ(brightShown(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Log::contains("Active Letter: 2"));

    // Driving through the same copy again counts nothing.
    letter.transform.setPosition(carObject->transform.position() + Vec3(0, 0, 30));
    // Two frames apart from the car end the first contact, so moving the letter back makes a new
    // one. The spent letter must ignore it, or one copy could fill several places in the word.
    frames(2);
    letter.transform.setPosition(carObject->transform.position());
    frames(2);
    EXPECT_EQ(saved("ActiveLetter"), 2);

    // The helicopter ends its pass 50 m behind the car.
    advance(2.6);
    EXPECT_NEAR(copter.transform.position().z - carObject->transform.position().z, -50, 0.2f);
}

TEST_F(HeliTest, WeavesTheDrawnNumberOfTimesBeforeTheDrop) {
    struct Case {
        int min, max;
        int weaves;
    };
    // An empty range yields its minimum: 3..3 weaves three times, 4..2 four times;
    // 0..1 can only draw 0 and drops at once.
    const Case cases[] = {{3, 3, 3}, {0, 1, 0}, {4, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("weaves " + std::to_string(c.min) + ".." + std::to_string(c.max));
        Prefs::resetForTests();
        // The saved keys were just cleared, so each case starts with the first letter of the first
        // default word.
        build();
        movement().MinLaneChanceTimes = c.min;
        movement().MaxLaneChanceTimes = c.max;
        heli().ShowHeliCopter();
        ASSERT_EQ(live(holder()).size(), 1u);
        Object& letter = *live(holder()).front();
        const float x0 = must(heli().Helicopter.get()).transform.localPosition().x;
        int lane = movement().currentLane;
        int lanesChanged = 0;
        // Entry 2 s, a weave 1.25 s each, 1 s out to the drop; checked a quarter second
        // before the release, in steps of 1/12 s.
        const int steps = static_cast<int>((2 + 1.25 * c.weaves + 1 - 0.25) * 12 + 0.5);
        // Looks at the lane every 5 frames, far more often than a weave takes, so no change is
        // missed. For three weaves the loop runs (2 + 3.75 + 1 - 0.25) * 12 = 78 steps, for none
        // 33.
        for (int i = 0; i < steps; ++i) {
            frames(5);
            if (movement().currentLane != lane) {
                ++lanesChanged;
                lane = movement().currentLane;
            }
        }
        // Each weave must end in a different lane from the one it began in, otherwise the count
        // would fall short.
        EXPECT_EQ(lanesChanged, c.weaves);
        EXPECT_EQ(movement().LaneChanceTimes, 0);
        if (c.weaves == 0) {
            EXPECT_FLOAT_EQ(must(heli().Helicopter.get()).transform.localPosition().x, x0) << "no weave";
        }
        EXPECT_EQ(letter.parent(), &holder()) << "not yet released";
        // Goes from a quarter second before the release to a quarter second after it, which pins
        // the drop to that half second.
        advance(0.5);
        EXPECT_EQ(letter.parent(), nullptr) << "released";
    }
}

TEST_F(HeliTest, CompletingAWordGrantsItsPowerAndStartsTheNext) {
    // The power goes with a word's place in the list, not its spelling: place 6 and beyond grant
    // none. The eighth word is there so that the seventh also has a next word to show.
    const std::vector<Word> list{{"FLY", 0}, {"UFO", 0}, {"NITRO", 0}, {"FIRE", 0},
                                 {"RAM", 0}, {"TURBO", 0}, {"LATE", 0}, {"Q", 0}};
    struct Case {
        int word;
        Weak<Object> PlayerCar::*body;  // null: no transformation
        int nitro;  // 1 on, 0 off, -1 not this test's business (the fire truck and ram boost themselves)
    };
    const Case cases[] = {{0, &PlayerCar::PlaneModel, 0},     {1, &PlayerCar::UFOModel, 0},
                          {2, nullptr, 1},                     {3, &PlayerCar::FireTruckModel, -1},
                          {4, &PlayerCar::RamBodyModel, -1},   {5, nullptr, 1},
                          {6, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("word " + std::to_string(c.word));
        Prefs::resetForTests();
        const std::string& word = list[static_cast<std::size_t>(c.word)].Letters;
        Prefs::setInt("ActiveWord", c.word);
        // Only the last letter is still missing, so a single pickup completes the word: for
        // "NITRO" the saved index is 4.
        Prefs::setInt("ActiveLetter", static_cast<int>(word.size()) - 1);
        build(list);
        PlayerCar& car = must(PlayerCar::instance);
        heli().LetterCollected();
        frames(2);
        // Checks all four bodies, not just the expected one. With a null body in the case no
        // comparison matches, so every model must be off.
        for (auto body : {&PlayerCar::PlaneModel, &PlayerCar::UFOModel, &PlayerCar::FireTruckModel,
                          &PlayerCar::RamBodyModel}) {
            const Object& model = must((car.*body).get());
            EXPECT_EQ(model.activeSelf(), body == c.body) << model.name;
        }
        if (c.nitro >= 0) {
            EXPECT_EQ(must(NitroManager::instance).isNitro, c.nitro == 1);
        }
        // Completion moves on to the next word and starts it at letter 0: after "FLY" the saved
        // pair is word 1, letter 0, and the panel already shows "UFO" with nothing lit.
        EXPECT_EQ(saved("ActiveWord"), c.word + 1);
        EXPECT_EQ(saved("ActiveLetter"), 0);
        EXPECT_EQ(must(heli().WordCompleteText.get()).text, "Word Completed: " + word);
        EXPECT_EQ(dullWord(), list[static_cast<std::size_t>(c.word) + 1].Letters);
        EXPECT_EQ(brightShown(), std::vector<bool>(list[static_cast<std::size_t>(c.word) + 1].Letters.size(), false));
        EXPECT_FALSE(must(heli().CollectionLettersPanels.get()).gameObject().activeSelf())
            << "a completed word shows the banner, not the progress";
    }
}

TEST_F(HeliTest, TwoPassesCarryTwoLettersAndEachDropReleasesTheOldest) {
    build();
    movement().MinLaneChanceTimes = 0;
    movement().MaxLaneChanceTimes = 1;
    heli().ShowHeliCopter();
    // The second pass starts while the first is still flying in. Their drops are due at about 3 s
    // and 3.5 s, which is what the two checks below separate.
    advance(0.5);
    heli().ShowHeliCopter();
    ASSERT_EQ(live(holder()).size(), 2u);
    // Children are in the order they were added, so index 0 is the first pass's letter. Both
    // references stay valid after the drop, since a release only takes the letter off its holder.
    Object& first = *live(holder())[0];
    Object& second = *live(holder())[1];
    EXPECT_EQ(first.name, second.name) << "the same missing letter both times";
    advance(2.6);  // 3.1 s: the first pass's drop is done, the second's is under way
    EXPECT_EQ(first.parent(), nullptr);
    EXPECT_EQ(second.parent(), &holder());
    // Now at 3.6 s, past the second drop.
    advance(0.5);
    EXPECT_EQ(second.parent(), nullptr);
    EXPECT_TRUE(must(second.getComponent<Letter>()).canTrigger);
}

TEST_F(HeliTest, AOneLetterWordCompletesAtOnceAndTheLastWordLeavesNothing) {
    Log::clearCapture();
    build({{"A", 0}, {"BC", 0}});
    // The first pickup is also the last one of "A", so the word completes without the step that
    // logs the progress and opens its panel.
    heli().LetterCollected();
    EXPECT_EQ(saved("ActiveWord"), 1);
    EXPECT_FALSE(must(heli().CollectionLettersPanels.get()).gameObject().activeSelf()) << "no progress panel";
    EXPECT_FALSE(Log::contains("Active Letter: 1"));
    EXPECT_TRUE(must(must(PlayerCar::instance).PlaneModel.get()).activeSelf()) << "word 0's power";
    EXPECT_EQ(must(heli().WordCompleteText.get()).text, "Word Completed: A");
    frames(1);
    EXPECT_EQ(dullWord(), "BC");
    // Two pickups for B and C. The saved word becomes 2, equal to the size of the list, and that
    // stands for every word done.
    heli().LetterCollected();
    heli().LetterCollected();
    EXPECT_EQ(saved("ActiveWord"), 2);
    frames(1);
    EXPECT_EQ(dullWord(), "");

    // Every word done: no pass, and a copy left over from an earlier pass writes nothing.
    heli().ShowHeliCopter();
    EXPECT_TRUE(live(holder()).empty());
    // A late pickup must not move the saved word past 2 or count letters for a word that does not
    // exist.
    heli().LetterCollected();
    EXPECT_EQ(saved("ActiveWord"), 2);
    EXPECT_EQ(saved("ActiveLetter"), 0);
}

TEST_F(HeliTest, SavedIndicesOutsideTheListDropNothingAndWriteNothing) {
    struct Case {
        int word, letter;
        const char* logged;  // null: nothing to report (every word done)
    };
    // In a list of two words of three letters, the valid indices are 0 to 1 and 0 to 2. A word
    // index past the end counts as finished and is not logged; a negative one, or a letter index
    // on either side of its word, is.
    const Case cases[] = {{-1, 0, "ActiveWord -1"}, {99, 0, nullptr}, {0, 3, "ActiveLetter 3"},
                          {0, -2, "ActiveLetter -2"}, {1, 7, "ActiveLetter 7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("word " + std::to_string(c.word) + " letter " + std::to_string(c.letter));
        Prefs::resetForTests();
        Log::clearCapture();
        Prefs::setInt("ActiveWord", c.word);
        Prefs::setInt("ActiveLetter", c.letter);
        build({{"FLY", 0}, {"UFO", 0}});
        // Where the helicopter waits between passes. An unchanged z half a second later shows that
        // the pass was refused altogether, not merely flown without a letter.
        const float parkedZ = must(heli().Helicopter.get()).transform.position().z;
        heli().ShowHeliCopter();
        EXPECT_TRUE(live(holder()).empty());
        advance(0.5);
        EXPECT_FLOAT_EQ(must(heli().Helicopter.get()).transform.position().z, parkedZ) << "no pass";
        heli().LetterCollected();
        // The saved values are left exactly as found, neither corrected nor advanced, even when a
        // pickup is reported.
        EXPECT_EQ(saved("ActiveWord"), c.word);
        EXPECT_EQ(saved("ActiveLetter"), c.letter);
        if (c.logged) {
            EXPECT_TRUE(Log::contains(c.logged));
        }
        // Only a word index outside the list has to leave the panel empty; with a bad letter index
        // the word itself exists, and its panel is not checked here.
        if (c.word < 0 || c.word >= 2) {
            EXPECT_EQ(dullWord(), "");
        }
    }
}

TEST(HeliWordList, KeepsOnlyWordsOfLettersAToZ) {
    // Four entries must go: one with a digit zero in place of the letter O, an empty one, one with
    // a space and one with a letter outside ASCII. Lower case is no reason to drop a word; "fly"
    // is kept in capitals.
    std::vector<Word> words{{"fly", 0}, {"UF0", 0}, {"", 0}, {"CAR", 0}, {"NI TRO", 0}, {"\xc3\x84X", 0}};
    Log::clearCapture();
    EXPECT_EQ(word_list::validate(words), 4);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].Letters, "FLY");
    EXPECT_EQ(words[1].Letters, "CAR");
    EXPECT_TRUE(Log::contains("\"UF0\""));

    std::vector<Word> defaults = heli_templates::defaultWords();
    EXPECT_GE(defaults.size(), 6u);
    // validate() returns the number of words dropped, so 0 means that the game's own list passes
    // whole.
    EXPECT_EQ(word_list::validate(defaults), 0);
    // One template per letter from A to Z, so every word that passes the check can be dropped
    // letter by letter.
    EXPECT_EQ(heli_templates::letterTemplates().size(), 26u);
}

}  // namespace
}  // namespace lr::test
