// Scene-graph behaviour the core relies on: drawing order and coordinate conversion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

/// Appends its name to a shared list when drawn.
class DrawRecorder : public Node {
public:
    // The node keeps the bare pointer to the list, so the list must exist whenever the node is
    // drawn.
    static DrawRecorder* create(std::vector<std::string>* out, const std::string& name) {
        auto* n = createWith<DrawRecorder>();
        n->out_ = out;
        n->setName(name);
        return n;
    }
    // Draws nothing and does not call the base; the visit to the node is all that matters here.
    void draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) override {
        out_->push_back(getName());
    }

private:
    std::vector<std::string>* out_ = nullptr;
};

using Names = std::vector<std::string>;

class SceneGraphTest : public test::CoreFixture {
protected:
    // Draws the running scene once and returns the names in the order of the visits. The list is
    // cleared first, so calls do not add up, and no frame is stepped, so changes must show up in
    // the very next draw.
    Names drawn() {
        order.clear();
        NullRenderer r;
        Director::getInstance()->drawFrame(r);
        return order;
    }
    DrawRecorder* add(Node* parent, const std::string& name, int z) {
        DrawRecorder* n = DrawRecorder::create(&order, name);
        parent->addChild(n, z);
        return n;
    }
    Names order;
};

TEST_F(SceneGraphTest, ZOrderTiesKeepOrderOfArrival) {
    add(scene, "a0", 0);
    add(scene, "b1", 1);
    add(scene, "c0", 0);
    add(scene, "d-1", -1);
    add(scene, "e1", 1);
    add(scene, "f0", 0);
    // Ranks run from low z to high: -1 holds d, 0 holds a, c and f, 1 holds b and e. Within a rank
    // the order of adding must survive the sort.
    EXPECT_EQ(drawn(), (Names{"d-1", "a0", "c0", "f0", "b1", "e1"}));
}

TEST_F(SceneGraphTest, ParentDrawsBetweenNegativeAndOtherChildren) {
    DrawRecorder* p = add(scene, "parent", 0);
    add(p, "above", 0);
    add(p, "below", -2);
    add(p, "below2", -1);
    add(scene, "sibling", 0);
    // A subtree is drawn as one block: "above" comes before "sibling", although both have z 0,
    // because it belongs to the earlier parent. The two negative children are sorted among
    // themselves, -2 before -1.
    EXPECT_EQ(drawn(), (Names{"below", "below2", "parent", "above", "sibling"}));
}

TEST_F(SceneGraphTest, ReorderMovesANodeToTheEndOfItsNewRank) {
    DrawRecorder* a = add(scene, "a", 0);
    add(scene, "b", 0);
    DrawRecorder* c = add(scene, "c", 1);
    add(scene, "d", 1);
    EXPECT_EQ(drawn(), (Names{"a", "b", "c", "d"}));
    a->setLocalZOrder(1);  // joins z 1 as its latest arrival
    EXPECT_EQ(drawn(), (Names{"b", "c", "d", "a"}));
    c->setLocalZOrder(0);
    // The list looks the same, but the ranks have changed from b | c d a to b c | d a.
    EXPECT_EQ(drawn(), (Names{"b", "c", "d", "a"}));
    c->setLocalZOrder(1);
    // Going back to z 1 does not restore the old place: `c` now counts as the latest arrival,
    // after `a`.
    EXPECT_EQ(drawn(), (Names{"b", "d", "a", "c"}));
}

TEST_F(SceneGraphTest, InvisibleSubtreesAreNotDrawn) {
    DrawRecorder* p = add(scene, "p", 0);
    add(p, "child", 0);
    add(scene, "other", 0);
    p->setVisible(false);
    // The child is visible itself, but hiding the parent skips everything below it.
    EXPECT_EQ(drawn(), (Names{"other"}));
}

TEST_F(SceneGraphTest, WorldAndLocalConversionWithRotationScaleAndAnchor) {
    Node* parent = addNode();
    parent->setContentSize({200.f, 100.f});
    // Half of 200 x 100, so the anchor is the local point (100, 50), about which the node turns
    // and scales.
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(400.f, 300.f);
    parent->setScale(2.f);
    parent->setRotation(90.f);  // clockwise
    Node* child = addNode(parent);
    child->setContentSize({20.f, 10.f});
    child->setAnchorPoint({1.f, 0.f});
    child->setPosition(150.f, 50.f);
    child->setScaleX(-1.f);

    // The parent's centre (its anchor) sits at its position.
    Vec2 centre = parent->convertToWorldSpace({100.f, 50.f});
    EXPECT_NEAR(centre.x, 400.f, 1e-3);
    EXPECT_NEAR(centre.y, 300.f, 1e-3);
    // Local +x turns clockwise to world -y; scale 2.
    Vec2 right = parent->convertToWorldSpace({110.f, 50.f});
    EXPECT_NEAR(right.x, 400.f, 1e-3);
    EXPECT_NEAR(right.y, 280.f, 1e-3);
    // Local +y turns to world +x.
    Vec2 up = parent->convertToWorldSpaceAR({0.f, 10.f});
    EXPECT_NEAR(up.x, 420.f, 1e-3);
    EXPECT_NEAR(up.y, 300.f, 1e-3);

    // The child's anchor (its bottom-right, mirrored by scale -1) is at (150, 50) in the parent.
    Vec2 anchorWorld = child->convertToWorldSpaceAR({0.f, 0.f});
    Vec2 expected = parent->convertToWorldSpace({150.f, 50.f});
    EXPECT_NEAR(anchorWorld.x, expected.x, 1e-3);
    EXPECT_NEAR(anchorWorld.y, expected.y, 1e-3);
    // Mirrored: the child's own left edge lies to the parent's right of the anchor.
    Vec2 leftEdge = child->convertToWorldSpace({0.f, 0.f});
    // The left edge is 20 units left of the anchor. Scale -1 turns that into 20 to the right,
    // giving x = 150 + 20 = 170 in the parent.
    Vec2 expectedLeft = parent->convertToWorldSpace({170.f, 50.f});
    EXPECT_NEAR(leftEdge.x, expectedLeft.x, 1e-3);
    EXPECT_NEAR(leftEdge.y, expectedLeft.y, 1e-3);

    // Round trip.
    for (Vec2 p : {Vec2(0.f, 0.f), Vec2(13.f, -7.f), Vec2(1280.f, 720.f)}) {
        // Passes through both nodes' transforms and back, with the mirroring included. The
        // tolerance is wider than above, because float errors of both directions add up.
        Vec2 back = child->convertToWorldSpace(child->convertToNodeSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
}

TEST_F(SceneGraphTest, BoundingBoxFollowsRotationAndScale) {
    Node* n = addNode();
    n->setContentSize({100.f, 50.f});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200.f, 200.f);
    n->setRotation(90.f);
    n->setScale(0.5f);
    // 100 x 50 at half scale is 50 x 25, and the quarter turn makes it 25 x 50. Centred on (200,
    // 200), it starts at (200 - 12.5, 200 - 25) = (187.5, 175).
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 187.5f, 1e-3);
    EXPECT_NEAR(box.origin.y, 175.f, 1e-3);
    EXPECT_NEAR(box.size.width, 25.f, 1e-3);
    EXPECT_NEAR(box.size.height, 50.f, 1e-3);
}

}  // namespace
}  // namespace eng
