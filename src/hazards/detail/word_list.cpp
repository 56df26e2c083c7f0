#include "hazards/detail/word_list.h"

#include "hazards/letter.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

#include <string>

namespace lr::word_list {

namespace {

constexpr Rgba kBoard{1.0f, 0.82f, 0.15f, 1};

}  // namespace

// Each word hints at the power it grants, in the order the powers go by word index.
std::vector<Word> defaultWords() {
    return {{"FLY", 0}, {"UFO", 0}, {"TURBO", 0}, {"FIRE", 0}, {"RAM", 0}, {"NITRO", 0}, {"CHAMPION", 0}};
}

int validate(std::vector<Word>& words) {
    int dropped = 0;
    std::vector<Word> kept;
    kept.reserve(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        Word w = words[i];
        bool ok = !w.Letters.empty();
        for (char& c : w.Letters) {
            const int k = HeliManager::letterIndex(c);
            if (k < 0) {
                ok = false;
                break;
            }
            c = static_cast<char>('A' + k);
        }
        if (!ok) {
            Log::info("HeliManager words[{}] \"{}\" is not a word of letters A-Z; left out", i, words[i].Letters);
            ++dropped;
            continue;
        }
        kept.push_back(std::move(w));
    }
    words = std::move(kept);
    return dropped;
}

Object& makeLetterPickup(Object* parent, int k) {
    if (k < 0 || k >= 26) {
        Log::info("makeLetterPickup letter index {} outside A-Z; A used", k);
        k = 0;
    }
    const std::string name(1, static_cast<char>('A' + k));
    ConstructionScope scope;
    Object& pickup = Object::create("Letter" + name, parent);
    pickup.addComponent<lr::Letter>();
    auto& trigger = pickup.addComponent<BoxCollider>(Vec3(2.2f, 2.0f, 2.2f), true);
    trigger.setCenter({0, 1.0f, 0});
    Object& board = Object::create("Board", &pickup);
    board.transform.setLocalPosition({0, 1.0f, 0});
    auto& v = board.addComponent<Visual>();
    v.color = kBoard;
    v.size = Vec3(1.8f, 0.3f, 1.8f);
    v.label = name;
    return pickup;
}

std::vector<ObjectTemplate> letterTemplates() {
    std::vector<ObjectTemplate> out;
    out.reserve(26);
    for (int k = 0; k < 26; ++k) out.emplace_back([k](Object* parent) -> Object& { return makeLetterPickup(parent, k); });
    return out;
}

}  // namespace lr::word_list
