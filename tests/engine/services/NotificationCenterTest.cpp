/*
 * Registers callbacks under names in the shared notification center and checks which of them a
 * post reaches, and in what order. An observer is identified by its target address and name, and
 * may be limited to one sender. Most of the care goes into callbacks that change the list while a
 * post is walking it: removals count at once, additions wait for the next post. The center is
 * destroyed after each test, so no observer outlives the local variables its callback refers to.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/services/NotificationCenter.h"

namespace eng {
namespace {

// An otherwise empty Ref, needed just for its address as a sender.
class Object : public Ref {};

class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override { NotificationCenter::destroyInstance(); }
    NotificationCenter* nc() { return NotificationCenter::getInstance(); }
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;  // addresses used as targets
};

TEST_F(NotificationCenterTest, DeliversByNameInOrderOfRegistration) {
    nc()->addObserver(
        &a, [&](Ref*) { calls.push_back("a"); }, "jump");
    nc()->addObserver(
        &b, [&](Ref*) { calls.push_back("b"); }, "jump");
    nc()->addObserver(
        &c, [&](Ref*) { calls.push_back("c"); }, "other");
    nc()->postNotification("jump");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    nc()->removeObserver(&a, "jump");
    nc()->postNotification("jump");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    // Counts by name: a was removed and c listens to "other", so b is the one left.
    EXPECT_EQ(nc()->observerCount("jump"), 1);
}

TEST_F(NotificationCenterTest, PassesObjectAndFiltersBySender) {
    Object sender, stranger;
    Ref* seen = nullptr;
    int filtered = 0;
    // Registered without a sender, so it hears posts from anyone; the one below is tied to sender.
    nc()->addObserver(
        &a, [&](Ref* o) { seen = o; }, "n");
    nc()->addObserver(
        &b, [&](Ref*) { ++filtered; }, "n", &sender);
    nc()->postNotification("n", &stranger);
    EXPECT_EQ(seen, &stranger);
    EXPECT_EQ(filtered, 0);
    nc()->postNotification("n", &sender);
    EXPECT_EQ(filtered, 1);
}

TEST_F(NotificationCenterTest, DuplicateRegistrationIsIgnored) {
    int n = 0;
    nc()->addObserver(
        &a, [&](Ref*) { ++n; }, "x");
    // Same target and name as the first. The total tells which callback ran: 1 for the first
    // alone, 100 for a replacement, 101 for both.
    nc()->addObserver(
        &a, [&](Ref*) { n += 100; }, "x");
    nc()->postNotification("x");
    EXPECT_EQ(n, 1);
}

TEST_F(NotificationCenterTest, RemovingDuringPostStopsLaterCalls) {
    // a removes b (later in the list) and itself; b must not run in this post.
    nc()->addObserver(
        &a,
        [&](Ref*) {
            calls.push_back("a");
            nc()->removeObserver(&b, "p");
            nc()->removeObserver(&a, "p");
        },
        "p");
    nc()->addObserver(
        &b, [&](Ref*) { calls.push_back("b"); }, "p");
    nc()->addObserver(
        &c, [&](Ref*) { calls.push_back("c"); }, "p");
    nc()->postNotification("p");
    // c still runs although two entries before it were removed, so a removal must not make the
    // walk skip anyone.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    nc()->postNotification("p");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationCenterTest, RemoveAllOfTargetDuringPost) {
    nc()->addObserver(
        &a,
        [&](Ref*) {
            calls.push_back("a");
            // Removes b under both names, "p" and "q", and returns how many entries that was.
            EXPECT_EQ(nc()->removeAllObservers(&b), 2);
        },
        "p");
    nc()->addObserver(
        &b, [&](Ref*) { calls.push_back("b1"); }, "p");
    nc()->addObserver(
        &b, [&](Ref*) { calls.push_back("b2"); }, "q");
    nc()->postNotification("p");
    nc()->postNotification("q");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, AddedDuringPostRunsFromNextPost) {
    nc()->addObserver(
        &a,
        [&](Ref*) {
            calls.push_back("a");
            // Runs again in the second post, where b is already registered, so the repeat is
            // ignored and b is called once.
            nc()->addObserver(
                &b, [&](Ref*) { calls.push_back("b"); }, "p");
        },
        "p");
    nc()->postNotification("p");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    nc()->postNotification("p");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemoveAndReAddDuringPostIsNotCalledTwice) {
    int n = 0;
    // Declared before it is assigned so that the lambda can capture it by reference and register
    // itself again.
    std::function<void(Ref*)> cb;
    cb = [&](Ref*) {
        ++n;
        nc()->removeObserver(&a, "p");
        nc()->addObserver(&a, cb, "p");
    };
    nc()->addObserver(&a, cb, "p");
    nc()->postNotification("p");
    // The re-added entry counts as new and waits for the next post; if it ran in this one, the
    // callback would keep adding itself without end.
    EXPECT_EQ(n, 1);
    EXPECT_EQ(nc()->observerCount("p"), 1);
    nc()->postNotification("p");
    EXPECT_EQ(n, 2);
}

TEST_F(NotificationCenterTest, NestedPostRunsToCompletion) {
    nc()->addObserver(
        &a,
        [&](Ref*) {
            calls.push_back("outer");
            nc()->postNotification("inner");
            calls.push_back("outer-end");
        },
        "outer");
    nc()->addObserver(
        &b,
        [&](Ref*) {
            calls.push_back("inner");
            // Removes a while its callback is still running further up the stack. The callback
            // must survive this, as "outer-end" is pushed after the inner post returns.
            nc()->removeAllObservers(&a);
        },
        "inner");
    nc()->postNotification("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "outer-end"}));
    EXPECT_EQ(nc()->observerCount("outer"), 0);
}

}  // namespace
}  // namespace eng
