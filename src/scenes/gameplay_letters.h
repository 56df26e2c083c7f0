#pragma once
// The helicopter's scene values: the word list it flies and the letter pickups it drops.
#include "hazards/heli_manager.h"

#include <vector>

namespace lr::heli_templates {

/// The scene's words, in order (seven: the six that grant a power and one more).
std::vector<Word> defaultWords();
/// The 26 letter pickup templates, A = 0 ... Z = 25.
std::vector<ObjectTemplate> letterTemplates();
/// One letter pickup for letter index k (0..25): trigger, `Letter`, a labelled board.
Object& makeLetterPickup(Object* parent, int k);

}  // namespace lr::heli_templates
