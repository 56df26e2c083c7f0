/*
 * Gives each Entity a slot and a generation; destruction raises the generation and frees the slot
 * for a later birth.
 */
#include "platform/core/handle.h"

#include "platform/core/recycler.h"

#include <vector>

namespace lr {
namespace {

struct SlotTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeList;
};

// Never destroyed: handles may still be asked about during the process's exit.
SlotTable& table() {
    static SlotTable& t = *new SlotTable;
    return t;
}

}  // namespace

Entity::Entity() {
    auto& t = table();
    if (!t.freeList.empty()) {
        slot_ = t.freeList.back();
        t.freeList.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.generations.size());
        t.generations.push_back(1);
        // push_back may have moved the array, so the cached pointer and count are refreshed;
        // reusing a slot changes neither.
        generations_ = t.generations.data();
        slotCount_ = t.generations.size();
    }
    gen_ = t.generations[slot_];
    ++births_;
}

void* Entity::operator new(std::size_t n) { return detail::recycledAllocate(n); }
void Entity::operator delete(void* p, std::size_t n) noexcept { detail::recycledFree(p, n); }

Entity::~Entity() {
    auto& t = table();
    // A slot freed at generation 1 is next handed out at 2, which tells the two entities apart.
    ++t.generations[slot_];
    t.freeList.push_back(slot_);
    ++deaths_;
}


}  // namespace lr
