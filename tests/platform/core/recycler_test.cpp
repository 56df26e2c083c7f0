#include "platform/core/recycler.h"

#include "platform/render/render.h"
#include "support/heap_count.h"
#include "support/world.h"

#include <cstdint>
#include <string>

namespace lr {
namespace {

// Under AddressSanitizer the recycler hands every block to the heap, and the heap is not counted.
const bool kStraightToHeap = !test::heapCounted();

TEST(Recycler, AFreedBlockServesTheNextOfItsSizeClassAndNoOther) {
    if (kStraightToHeap) GTEST_SKIP() << "under AddressSanitizer every block is the heap's";
    void* a = detail::recycledAllocate(100);
    const auto before = detail::recyclerStats();
    detail::recycledFree(a, 100);
    EXPECT_EQ(detail::recyclerStats().blocks, before.blocks + 1);
    EXPECT_EQ(detail::recyclerStats().bytes, before.bytes + 112) << "kept at its class's size";

    // Another class: not the kept block. It may take a block an earlier test kept on its
    // own shelf, so the count is read again after it.
    void* other = detail::recycledAllocate(200);
    EXPECT_NE(other, a);
    const auto kept = detail::recyclerStats();
    void* again = detail::recycledAllocate(97);  // the same 16-byte class
    EXPECT_EQ(again, a);
    EXPECT_EQ(detail::recyclerStats().blocks, kept.blocks - 1);
    detail::recycledFree(again, 97);
    detail::recycledFree(other, 200);
}

TEST(Recycler, LargeBlocksAreNotKept) {
    const auto before = detail::recyclerStats();
    void* big = detail::recycledAllocate(1 << 16);
    detail::recycledFree(big, 1 << 16);
    detail::recycledFree(nullptr, 64);
    EXPECT_EQ(detail::recyclerStats().blocks, before.blocks);
    EXPECT_EQ(detail::recyclerStats().bytes, before.bytes);
}

struct alignas(64) WideComponent : Component {
    float lanes[16] = {};
};

TEST(Recycler, AnOverAlignedComponentKeepsItsAlignment) {
    Engine engine;
    Object& o = Object::create("wide");
    for (int i = 0; i < 3; ++i) {
        auto& w = o.addComponent<WideComponent>();
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&w) % 64, 0u);
    }
    o.destroy();
    engine.tick(Engine::kFixedStep);
}

class RecycledParts : public test::WorldTest {
protected:
    // What a run makes and drops over and over: a long-named copy with children, a
    // look whose material fades and an animator with its states and handlers.
    void makeAndDestroy() {
        Object& copy = Object::create("ExplosionFireParticles-copy-with-a-long-name");
        for (int i = 0; i < 5; ++i) {
            Object& layer = Object::create("BlastLayerWithALongName", &copy);
            layer.addComponent<Visual>().material.setFloat("_DissolveAmountOfALongerName", 0.5f);
        }
        auto& anim = copy.addComponent<Animator>();
        anim.addState("AStateNamedAtLength", 1);
        anim.addEvent("AStateNamedAtLength", 1, "AHandlerNamedAtLength");
        anim.setHandler("AHandlerNamedAtLength", [] {});
        copy.destroy();
        engine.tick(Engine::kFixedStep);
    }
};

TEST_F(RecycledParts, AWarmMakeAndDestroyAsksNothingOfTheHeap) {
    if (kStraightToHeap) GTEST_SKIP() << "under AddressSanitizer every block is the heap's";
    // Two rounds warm it: the engine drains its list of new components by swapping it
    // with a second one, and each must reach its size once.
    engine.tick(Engine::kFixedStep);
    makeAndDestroy();
    makeAndDestroy();
    const auto warm = detail::recyclerStats();
    ASSERT_GT(warm.blocks, 12u) << "objects, components, names and lists came back";
    for (int i = 0; i < 3; ++i) {
        const long heap = test::heapAllocations();
        makeAndDestroy();
        EXPECT_EQ(test::heapAllocations() - heap, 0) << "cycle " << i;
        // A block taken from the heap instead of the shelves would come back as one more.
        EXPECT_EQ(detail::recyclerStats().blocks, warm.blocks);
        EXPECT_EQ(detail::recyclerStats().bytes, warm.bytes);
    }
    EXPECT_TRUE(engine.findAll("ExplosionFireParticles-copy-with-a-long-name").empty());
}

}  // namespace
}  // namespace lr
