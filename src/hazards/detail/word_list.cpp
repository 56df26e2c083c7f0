/*
 * Filters a word list in place, keeping the order of the words that pass.
 */
#include "hazards/detail/word_list.h"

#include "platform/core/log.h"

#include <string>

namespace lr::word_list {

// "Car" becomes "CAR", while "" and "CAR1" are dropped. Later words then move up, so indexes count
// the filtered list. Each word is changed in a copy, which lets the log show the original
// spelling.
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

}  // namespace lr::word_list
