#include "platform/core/handle.h"

#include <vector>

namespace lr {
namespace {

struct SlotTable {
    std::vector<std::uint32_t> generations;
    std::vector<std::uint32_t> freeList;
};

SlotTable& table() {
    static SlotTable t;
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
    }
    gen_ = t.generations[slot_];
}

Entity::~Entity() {
    auto& t = table();
    ++t.generations[slot_];
    t.freeList.push_back(slot_);
    ++deaths_;
}

bool Entity::alive(std::uint32_t slot, std::uint32_t gen) {
    const auto& g = table().generations;
    return slot < g.size() && g[slot] == gen;
}

}  // namespace lr
