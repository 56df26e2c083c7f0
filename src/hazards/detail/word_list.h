#pragma once
// The word list and the letter pickups the gameplay scene gives the helicopter, and the
// check every word list passes before use.
#include "hazards/heli_manager.h"

#include <vector>

namespace lr::word_list {

/// The scene's words, in order (seven: the six that grant a power and one more).
std::vector<Word> defaultWords();
/// Upper-cases each word and drops, with a log line naming it, any empty word or one
/// with a character outside A-Z. Returns how many were dropped.
int validate(std::vector<Word>& words);
/// The 26 letter pickup templates, A = 0 ... Z = 25.
std::vector<ObjectTemplate> letterTemplates();
/// One letter pickup for letter index k (0..25): trigger, `Letter`, a labelled board.
Object& makeLetterPickup(Object* parent, int k);

}  // namespace lr::word_list
