/*
 * Tests SharedImageMap, which caches images by name and variant and ignores case in both. Get
 * returns a SharedImageRef and sets isNew when it ran the loader. The fixture's Loader counts each
 * call in loads, so a test can tell a cache hit from a fresh load. An entry stays in the map after
 * its last reference is released and goes only when Purge runs. A loader that returns null leaves
 * no entry, unless the caller asks to keep the entry and then fills it with SetImage.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/graphics/MemoryImage.h"
#include "engine/graphics/SharedImageMap.h"

namespace Kiva {
namespace {

class SharedImageMapTest : public ::testing::Test {
protected:
    SharedImageMap::Loader Loader(int32_t width)
    {
        // Captures this so that each returned loader counts into the fixture's own loads; the
        // width shows which loader built an image.
        return [this, width]() -> std::unique_ptr<Image> {
            loads += 1;
            return std::make_unique<MemoryImage>(width, 1);
        };
    }
    SharedImageMap map;
    int loads = 0;
};

TEST_F(SharedImageMapTest, NamesAndVariantsAreComparedWithoutCase)
{
    bool isNew = false;
    SharedImageRef a = map.Get("images/Ball", "", isNew, Loader(3));
    EXPECT_TRUE(isNew);
    SharedImageRef b = map.Get("IMAGES/BALL", "", isNew, Loader(4));
    EXPECT_FALSE(isNew);
    EXPECT_EQ(a.Get(), b.Get());
    // The variant is part of the key, so the same name with "Small" is a separate entry and needs
    // a second load.
    SharedImageRef c = map.Get("images/ball", "Small", isNew, Loader(5));
    EXPECT_TRUE(isNew);
    EXPECT_NE(c.Get(), a.Get());
    EXPECT_EQ(loads, 2);
}

TEST_F(SharedImageMapTest, ImageLivesUntilTheLastReferenceGoesAndAPurgeRuns)
{
    bool isNew = false;
    SharedImageRef first = map.Get("ball", "", isNew, Loader(3));
    {
        SharedImageRef copy = first;
        SharedImageRef moved = std::move(copy);
        EXPECT_EQ(moved.Get(), first.Get());
    }
    map.Purge();
    EXPECT_EQ(map.Size(), 1u); // still held
    first.Release();
    EXPECT_EQ(map.Size(), 1u); // gone only at the purge
    map.Purge();
    EXPECT_EQ(map.Size(), 0u);
    SharedImageRef again = map.Get("ball", "", isNew, Loader(3));
    EXPECT_TRUE(isNew); // loaded anew
    EXPECT_EQ(loads, 2);
}

TEST_F(SharedImageMapTest, FailedLoadLeavesNoEntryUnlessTheHolderFillsIt)
{
    bool isNew = false;
    SharedImageRef missing = map.Get("missing", "", isNew, [] { return std::unique_ptr<Image>(); });
    EXPECT_FALSE(missing);
    EXPECT_EQ(map.Size(), 0u);

    // The trailing true keeps the entry even though the load is empty; the holder later supplies
    // the image through SetImage.
    SharedImageRef blank = map.Get("!canvas", "", isNew, [] { return std::unique_ptr<Image>(); }, true);
    EXPECT_TRUE(isNew);
    EXPECT_FALSE(blank);
    blank.SetImage(std::make_unique<MemoryImage>(2, 2));
    SharedImageRef other = map.Get("!CANVAS", "", isNew, Loader(1));
    EXPECT_FALSE(isNew);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->width, 2);
}

TEST_F(SharedImageMapTest, TwoThreadsShareOneLoad)
{
    std::vector<SharedImageRef> refs(2);
    bool isNew[2] = {};
    std::thread other([&] { refs[0] = map.Get("tile", "", isNew[0], Loader(8)); });
    refs[1] = map.Get("tile", "", isNew[1], Loader(8));
    other.join();
    EXPECT_EQ(loads, 1);
    // Exactly one of the two calls ran the loader, so the two flags differ whichever thread gets
    // there first.
    EXPECT_NE(isNew[0], isNew[1]);
    EXPECT_EQ(refs[0].Get(), refs[1].Get());
}

} // namespace
} // namespace Kiva
