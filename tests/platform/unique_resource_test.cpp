/*
 * Tests UniqueResource over a policy that records every released handle in a shared vector, which
 * each test clears first. They check that a held handle is released once, at scope end, by move
 * assignment, put or reset. Release and a default value give nothing to the policy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/unique_resource.h"

namespace realsuffix {
namespace {

// Global, so that the policy's static release can reach it.
std::vector<int> released;

struct CountingPolicy {
    using Handle = int;
    // -1 is the empty value: a default Owned holds it, tests false and is never released.
    static Handle invalid() { return -1; }
    static void release(Handle handle) { released.push_back(handle); }
};
using Owned = UniqueResource<CountingPolicy>;

class UniqueResourceTest : public ::testing::Test {
protected:
    void SetUp() override { released.clear(); }
};

TEST_F(UniqueResourceTest, ReleasesOnceAtScopeEnd) {
    {
        Owned owned(7);
        EXPECT_TRUE(owned);
    }
    EXPECT_EQ(released, std::vector<int>{7});
}

TEST_F(UniqueResourceTest, EmptyReleasesNothing) {
    {
        Owned owned;
        EXPECT_FALSE(owned);
    }
    EXPECT_TRUE(released.empty());
}

TEST_F(UniqueResourceTest, MoveTransfersOwnership) {
    {
        Owned first(3);
        Owned second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.get(), 3);
        Owned third(4);
        third = std::move(second);  // releases 4, takes 3
        EXPECT_EQ(released, std::vector<int>{4});
    }
    // 4 goes when it is overwritten, 3 at scope end, in that order.
    EXPECT_EQ(released, (std::vector<int>{4, 3}));
}

TEST_F(UniqueResourceTest, ReleaseGivesUpWithoutClosing) {
    Owned owned(5);
    // release hands the handle back and leaves the object empty, without calling the policy.
    EXPECT_EQ(owned.release(), 5);
    EXPECT_FALSE(owned);
    EXPECT_TRUE(released.empty());
}

TEST_F(UniqueResourceTest, PutAndResetReleaseFirst) {
    Owned owned(1);
    *owned.put() = 2;
    // put releases the held 1 before giving out the slot, so the 2 written through it is owned
    // afterwards.
    EXPECT_EQ(released, std::vector<int>{1});
    owned.reset(9);
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
    EXPECT_EQ(owned.get(), 9);
}

}  // namespace
}  // namespace realsuffix
