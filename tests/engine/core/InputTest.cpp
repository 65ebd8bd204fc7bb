/*
 * Sends touches and keys through the director's dispatcher and checks which listeners hear them,
 * and in what order. Listeners append a short tag to a shared log, such as "aB" for a began heard
 * by "a", and tests compare the whole log. Dispatching is synchronous, so the log can be read
 * right after a call without stepping a frame. A touch goes to listeners from the topmost node
 * down, and those whose began returns true get its later phases. Touch ids matter: a second began
 * for an id that is still down first cancels the old touch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace eng {
namespace {

class InputTest : public test::CoreFixture {
protected:
    // Asked for on each use, because the dispatcher belongs to the director that TearDown
    // destroys.
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    /// A listener on `node` that records "<name><phase>" and claims when `claim`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim = true,
                                       bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // `name` and `claim` are captured by value because the call-backs outlive this call. `log`
        // is reached through `this`, which stays valid since the director goes in TearDown, before
        // the fixture does.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + "B");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + "M"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + "E"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + "C"); };
        // Without a node the listener is returned unregistered, for the caller to add with a fixed
        // priority.
        if (node) dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // One whole touch in three calls. It is ended at the close, so the same id can be used again.
    void tap(int id = 0) {
        dispatcher()->dispatchTouchBegan(id, {10.f, 10.f});
        dispatcher()->dispatchTouchMoved(id, {12.f, 10.f});
        dispatcher()->dispatchTouchEnded(id, {14.f, 10.f});
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, TopmostDrawnNodeHearsTheTouchFirst) {
    Node* low = addNode();
    Node* high = addNode();
    Node* sameZLater = Node::create();
    scene->addChild(sameZLater, 0);
    // Raised after it was added, so the order must follow the current z and not the one given at
    // adding.
    high->setLocalZOrder(5);
    Node* childAbove = addNode(low);    // drawn after its parent
    Node* childBelow = Node::create();  // z < 0: drawn before its parent
    low->addChild(childBelow, -1);
    listen(high, "high", false);
    listen(low, "low", false);
    listen(childAbove, "childAbove", false);
    listen(childBelow, "childBelow", false);
    listen(sameZLater, "later", false);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    // The reverse of the drawing order, which is childBelow, low, childAbove, later, high.
    // Listeners were registered in another order, so registration does not decide.
    EXPECT_EQ(log, (Log{"highB", "laterB", "childAboveB", "lowB", "childBelowB"}));
}

TEST_F(InputTest, ReorderingChangesWhoHearsFirst) {
    Node* a = addNode();
    Node* b = addNode();
    listen(a, "a", false);
    listen(b, "b", false);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    // Changes the order after a touch was already dispatched, so an order kept from the first
    // touch would be stale.
    a->setLocalZOrder(3);
    dispatcher()->dispatchTouchBegan(1, {1.f, 1.f});
    // At equal z the later node `b` is on top. With z 3 `a` overtakes it, and the second touch is
    // heard the other way round.
    EXPECT_EQ(log, (Log{"bB", "aB", "aB", "bB"}));
}

TEST_F(InputTest, SwallowingStopsLowerListenersOnlyWhenClaimed) {
    Node* low = addNode();
    Node* high = addNode();
    high->setLocalZOrder(1);
    auto* top = listen(high, "top", true, true);
    listen(low, "low", true);
    tap();
    EXPECT_EQ(log, (Log{"topB", "topM", "topE"}));

    log.clear();
    // Replaces the call-back on the registered listener; the new one counts from the next touch.
    top->onTouchBegan = [this](Touch*, Event*) {
        log.push_back("topB");
        return false;  // not claimed: swallowing does not apply
    };
    tap();
    // `top` still has its moved and ended call-backs, but without a claim they are not called.
    EXPECT_EQ(log, (Log{"topB", "lowB", "lowM", "lowE"}));
}

TEST_F(InputTest, WithoutSwallowingEveryClaimantFollowsTheTouch) {
    Node* a = addNode();
    Node* b = addNode();
    listen(a, "a", true);
    listen(b, "b", true);
    listen(addNode(), "c", false);
    tap();
    // Phases are not mixed: both claimants hear the move before either hears the end. `c` heard
    // the began and declined, so it drops out.
    EXPECT_EQ(log, (Log{"cB", "bB", "aB", "bM", "aM", "bE", "aE"}));
}

TEST_F(InputTest, TouchCarriesLocationsInDesignPoints) {
    Node* n = addNode();
    auto* l = listen(n, "n");
    std::vector<Vec2> seen;
    l->onTouchMoved = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), n);
        // Overwritten on each move, so only the values of the second move remain.
        seen = {t->getLocation(), t->getPreviousLocation(), t->getStartLocation(), t->getDelta()};
    };
    dispatcher()->dispatchTouchBegan(3, {100.f, 200.f});
    dispatcher()->dispatchTouchMoved(3, {110.f, 190.f});
    dispatcher()->dispatchTouchMoved(3, {130.f, 180.f});
    // In order: location, previous location, start and delta. The delta is (130 - 110, 180 - 190)
    // = (20, -10).
    EXPECT_EQ(seen,
              (std::vector<Vec2>{{130.f, 180.f}, {110.f, 190.f}, {100.f, 200.f}, {20.f, -10.f}}));
    dispatcher()->dispatchTouchEnded(3, {130.f, 180.f});
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(InputTest, InvisibleStoppedOrPausedNodesAreSkipped) {
    Node* parent = addNode();
    Node* child = addNode(parent);
    Node* hidden = addNode();
    Node* paused = addNode();
    Node* offStage = Node::create();
    // It never gets a parent, so the test holds its own reference and gives it back at the end.
    offStage->retain();
    hidden->setVisible(false);
    paused->pause();
    listen(child, "child", false);
    listen(hidden, "hidden", false);
    listen(paused, "paused", false);
    listen(offStage, "off", false);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    parent->setVisible(false);  // hides the child too
    dispatcher()->dispatchTouchBegan(1, {1.f, 1.f});
    parent->setVisible(true);
    paused->resume();
    dispatcher()->dispatchTouchBegan(2, {1.f, 1.f});
    // Touch 0 reaches `child` alone. Touch 1 reaches nobody, because the parent is hidden. Touch 2
    // reaches `paused` first, since it was added after `parent`, and then `child`; `hidden` and
    // `offStage` stay silent throughout.
    EXPECT_EQ(log, (Log{"childB", "pausedB", "childB"}));
    offStage->release();
}

TEST_F(InputTest, ListenersPauseWhenTheNodeLeavesAndGoWhenItDies) {
    Node* n = addNode();
    n->retain();
    listen(n, "n", false);
    // Without cleanup the listener stays registered and is only paused, so adding the node back
    // makes it work again.
    n->removeFromParentAndCleanup(false);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    scene->addChild(n);
    dispatcher()->dispatchTouchBegan(1, {1.f, 1.f});
    EXPECT_EQ(log, (Log{"nB"}));
    size_t before = dispatcher()->getListenerCount();
    n->removeFromParent();
    // Gives back the reference taken above. The pool still holds the one from creation, since no
    // frame has run since then.
    n->release();
    step();  // the pool lets go: destroyed, and its listener goes with it
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
}

TEST_F(InputTest, FixedPrioritiesSurroundTheSceneGraph) {
    listen(addNode(), "graph", false);
    auto* after = listen(nullptr, "after", false);
    auto* first = listen(nullptr, "first", false);
    auto* second = listen(nullptr, "second", false);
    dispatcher()->addEventListenerWithFixedPriority(after, 1);
    dispatcher()->addEventListenerWithFixedPriority(second, -1);
    dispatcher()->addEventListenerWithFixedPriority(first, -5);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    // Lower numbers come first: -5, then -1, then the scene graph, then 1. `second` is registered
    // before `first`, so the number decides.
    EXPECT_EQ(log, (Log{"firstB", "secondB", "graphB", "afterB"}));
}

TEST_F(InputTest, RemovingAndAddingDuringDispatchIsSafe) {
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    auto* la = listen(a, "a", true);
    listen(b, "b", true);
    auto* lc = listen(c, "c", true);
    EventListenerTouchOneByOne* added = nullptr;
    // c (topmost) removes a and itself, and adds a new listener, during the began.
    lc->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("cB");
        dispatcher()->removeEventListener(la);
        dispatcher()->removeEventListener(lc);
        added = listen(addNode(), "new", true);
        // This claim has no effect, because the listener has just removed itself and hears no
        // later phase.
        return true;
    };
    tap();
    // `a` is removed before its turn and stays silent, and the new listener does not join a touch
    // that is already being dispatched. Only `b` follows the touch.
    EXPECT_EQ(log, (Log{"cB", "bB", "bM", "bE"}));
    log.clear();
    tap(1);
    // The new node was added last at the same z, so it is topmost from the next touch on.
    EXPECT_EQ(log, (Log{"newB", "bB", "newM", "bM", "newE", "bE"}));
    ASSERT_NE(added, nullptr);
}

TEST_F(InputTest, ClaimantRemovedMidTouchHearsNothingMore) {
    Node* n = addNode();
    auto* l = listen(n, "n", true);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    // Removal by node takes effect in the middle of a touch: the claimant gets no move, no end and
    // no cancel.
    dispatcher()->removeEventListenersForTarget(n);
    dispatcher()->dispatchTouchMoved(0, {2.f, 1.f});
    dispatcher()->dispatchTouchEnded(0, {2.f, 1.f});
    EXPECT_EQ(log, (Log{"nB"}));
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(InputTest, DisabledListenerHearsNothingAndDoubleAddIsRefused) {
    Node* n = addNode();
    auto* l = listen(n, "n", true);
    // Had this been accepted, the second tap would be logged twice, once for each registration.
    dispatcher()->addEventListenerWithFixedPriority(l, -1);  // refused
    l->setEnabled(false);
    tap();
    l->setEnabled(true);
    tap();
    // One set of phases for two taps: the first fell in the disabled time, and enabling does not
    // replay it.
    EXPECT_EQ(log, (Log{"nB", "nM", "nE"}));
}

TEST_F(InputTest, ANewBeganForADownTouchCancelsTheOldOne) {
    listen(addNode(), "n", true);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    dispatcher()->dispatchTouchBegan(0, {5.f, 5.f});
    // The claimant gets its cancel before the new began, so its begans and ends stay paired.
    EXPECT_EQ(log, (Log{"nB", "nC", "nB"}));
}

TEST_F(InputTest, NothingHearsTouchesOfAScenethatIsNotRunning) {
    Scene* other = Scene::create();
    Node* n = Node::create();
    other->addChild(n);
    // Entered by hand, so the node counts as running and only the director's choice of scene keeps
    // it silent.
    other->onEnter();  // running, but not the director's scene
    listen(n, "n", false);
    dispatcher()->dispatchTouchBegan(0, {1.f, 1.f});
    EXPECT_TRUE(log.empty());
    // Balances the manual onEnter() before the scene is freed.
    other->onExit();
}

TEST_F(InputTest, TheTouchObserverHearsOutsideTouchesButNotTheirConsequences) {
    using Phase = EventDispatcher::TouchPhase;
    std::vector<std::string> heard;
    dispatcher()->setTouchObserver([&](int id, Phase phase, const Vec2& p) {
        const char* names = "BMEC";
        // Records id, phase letter and whole x, such as "1B10". The letter is picked by the
        // phase's number, so "BMEC" must follow the order of the enum.
        heard.push_back(std::to_string(id) + names[int(phase)] + std::to_string(int(p.x)));
    });
    // A listener that turns touch 1 into touch 7, as a button layer might.
    auto* relay = listen(addNode(), "relay");
    relay->onTouchEnded = [this](Touch* t, Event*) {
        log.push_back("relayE");
        // Touch 7 ends in this same call-back; without this check it would start another touch 7
        // without end.
        if (t->getId() != 1) return;
        // Dispatched while touch 1 is still being delivered, so the observer does not hear it.
        dispatcher()->dispatchTouchBegan(7, {50.f, 0.f});
        dispatcher()->dispatchTouchEnded(7, {50.f, 0.f});
    };
    // A key listener dispatching a touch is outside any touch: it is heard.
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode, Event*) {
        dispatcher()->dispatchTouchBegan(3, {30.f, 0.f});
    };
    dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    tap(1);
    dispatcher()->dispatchKey(KeyCode::Space, true);
    dispatcher()->dispatchTouchCancelled(3, {31.f, 0.f});
    EXPECT_EQ(heard, (std::vector<std::string>{"1B10", "1M12", "1E14", "3B30", "3C31"}));
    // The relayed touch was still delivered.
    EXPECT_EQ(std::count(log.begin(), log.end(), "relayB"), 3);
    dispatcher()->setTouchObserver(nullptr);
    tap(1);
    // Still the five entries from before, so a null observer switches the reporting off.
    EXPECT_EQ(heard.size(), 5u);
}

TEST_F(InputTest, KeysReachListenersTopFirstAndEscapeIsBack) {
    Node* low = addNode();
    Node* high = addNode();
    high->setLocalZOrder(1);
    std::vector<std::string> keys;
    auto* kl = EventListenerKeyboard::create();
    kl->onKeyPressed = [&](KeyCode k, Event*) {
        keys.push_back(k == KeyCode::Back ? "low:back" : "low:other");
    };
    auto* kh = EventListenerKeyboard::create();
    kh->onKeyPressed = [&](KeyCode k, Event* e) {
        keys.push_back(k == KeyCode::Back ? "high:back" : "high:other");
        // Keeps the Space press from `low`. The Escape press is not stopped and reaches both.
        if (k == KeyCode::Space) e->stopPropagation();
    };
    kh->onKeyReleased = [&](KeyCode, Event*) { keys.push_back("high:up"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(kl, low);
    dispatcher()->addEventListenerWithSceneGraphPriority(kh, high);
    dispatcher()->dispatchKey(KeyCode::Escape, true);
    dispatcher()->dispatchKey(KeyCode::Space, true);
    dispatcher()->dispatchKey(KeyCode::Space, false);
    // Escape arrives as Back at both listeners. The release is logged by `high` alone, since `low`
    // has no released call-back.
    EXPECT_EQ(keys, (std::vector<std::string>{"high:back", "low:back", "high:other", "high:up"}));
    EXPECT_EQ(keyCodeForChar('q'), KeyCode::Q);
    EXPECT_EQ(keyCodeForChar('7'), KeyCode::Num7);
    // A character without a key code gives None and not an error.
    EXPECT_EQ(keyCodeForChar('-'), KeyCode::None);
}

}  // namespace
}  // namespace eng
