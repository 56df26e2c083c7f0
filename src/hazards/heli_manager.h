#pragma once
// The helicopter and its letters: `HeliManager` flies the helicopter in ahead of the
// car, has it drop the next missing letter of the current word, counts the letters
// collected and grants a power for each completed word. Progress lives in the saved
// keys "ActiveWord" and "ActiveLetter". `HeliMovement` (hazards/heli_movement.h) weaves
// the helicopter, `Letter` (hazards/letter.h) is one dropped letter.
//
// Clocks: every move is a tween in scaled seconds owned by this controller.
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// One entry of the word list.
struct Word {
    /// The word, letters A to Z (lower case counts as upper case).
    std::string Letters;
    /// Kept for the scene data; nothing reads it.
    int CoveredLetters = 0;
};

class HeliManager final : public Component {
public:
    static HeliManager* instance;

    static constexpr std::string_view abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr std::string_view ACTIVE_WORD_STR = "ActiveWord";
    static constexpr std::string_view ACTIVE_LETTER_STR = "ActiveLetter";

    /// The word list in order; checked at creation (words with letters outside A-Z go).
    std::vector<Word> words;
    /// The 26 droppable letter pickups, A = 0 ... Z = 25; each copy carries `Letter`.
    std::vector<ObjectTemplate> Letters;
    Weak<Object> Helicopter;
    /// Holder under the helicopter; letters waiting to drop are its children.
    Weak<Object> CurrentLetter;
    Weak<Object> DullLetterPanel;
    /// One dim letter of the current word; its copy carries a UiText.
    ObjectTemplate DullLetter;
    Weak<Object> LetterPanel;
    /// One collected letter; its copy carries a UiText that starts disabled.
    ObjectTemplate Letter;
    Weak<UiRect> CollectionLettersPanels;
    Weak<UiRect> WordComplete;
    Weak<UiText> WordCompleteText;
    /// Called as each pass starts (whoever sent it), for the run's warnings; may be empty.
    std::function<void()> onSent;

    /// One helicopter pass (entry 2 s, weaving, drop); nothing once every word is done.
    void ShowHeliCopter();
    /// False once every word is done: no helicopter comes any more.
    bool hasWordsLeft() const;
    /// The car took a dropped letter: progress, or the word's power and the next word.
    void LetterCollected();
    /// The power for completed word `index` (from 0); none from 6 on.
    void GiveLevelCompletePowers(int index);
    /// Releases the oldest waiting letter onto the road and sends the helicopter back.
    void DropLetter();

    /// Letter index 0..25 of c (either case), or -1 outside A-Z.
    static int letterIndex(char c);

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "HeliManager"; }

private:
    void rebuildPanels();
    void showProgress(int collected);
    void showWordComplete(const std::string& word);
    /// The current word, or null (with a log line) when the saved indices are unusable.
    const Word* checkedWord(int w, int l, std::string_view where) const;
    Object& mountFor(Object* carParent);
    void pinMount();

    Weak<Object> mount_;
};

}  // namespace lr
