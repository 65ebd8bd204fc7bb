// Progress timer geometry: percentage to triangles for the radial and bar
// types, both directions, and the progress actions.

#include <algorithm>
#include <cmath>

#include "engine/ui/ProgressTimer.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Area covered by a triangle list (three vertices each).
float area(const std::vector<Vertex>& v) {
    float sum = 0;
    // Half the cross product of two edges: (0,0), (100,0), (0,100) gives 10000 / 2 = 5000. The
    // absolute value makes winding irrelevant, but overlapping triangles count twice. Writing i +
    // 2 < size() keeps an empty list from wrapping the unsigned size, so it sums to 0.
    for (size_t i = 0; i + 2 < v.size(); i += 3)
        sum += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                         (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
               2;
    return sum;
}

bool anyVertex(const std::vector<Vertex>& v, float x0, float x1, float y0, float y1) {
    // Both ends of each range count as inside, so a vertex exactly on a corner is found; an empty
    // list gives false.
    return std::any_of(v.begin(), v.end(), [&](const Vertex& p) {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    });
}

class ProgressTimerTest : public UiFixture {};

TEST_F(ProgressTimerTest, RadialCoversTheSweptShareOfThePicture) {
    ProgressTimer* t = ProgressTimer::create(picture(100, 100));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getContentSize(), Size(100, 100));
    // Zero yields an empty list rather than flat triangles, and the drawing test relies on that to
    // expect no draw call.
    t->setPercentage(0);
    EXPECT_TRUE(t->buildTriangles().empty());
    t->setPercentage(25);
    // A quarter of the 100 x 100 picture is 2500; the tolerance of 1 absorbs float error from the
    // angles.
    EXPECT_NEAR(area(t->buildTriangles()), 2500.f, 1.f);
    t->setPercentage(50);
    std::vector<Vertex> half = t->buildTriangles();
    EXPECT_NEAR(area(half), 5000.f, 1.f);
    // Clockwise from twelve o'clock: half covers the right side only.
    EXPECT_TRUE(
        std::all_of(half.begin(), half.end(), [](const Vertex& v) { return v.x >= 49.99f; }));
    t->setPercentage(100);
    EXPECT_NEAR(area(t->buildTriangles()), 10000.f, 1.f);
    // Values outside 0 to 100 are clamped when set, so the getter returns the limit and not the
    // number passed in.
    t->setPercentage(250);
    EXPECT_EQ(t->getPercentage(), 100.f);
    t->setPercentage(-3);
    EXPECT_EQ(t->getPercentage(), 0.f);
}

TEST_F(ProgressTimerTest, ReversedRadialSweepsAnticlockwise) {
    ProgressTimer* t = ProgressTimer::create(picture(100, 100));
    t->setReverseDirection(true);
    t->setPercentage(50);
    std::vector<Vertex> half = t->buildTriangles();
    EXPECT_NEAR(area(half), 5000.f, 1.f);
    EXPECT_TRUE(
        std::all_of(half.begin(), half.end(), [](const Vertex& v) { return v.x <= 50.01f; }));
    t->setPercentage(25);  // the top-left quarter
    std::vector<Vertex> q = t->buildTriangles();
    EXPECT_NEAR(area(q), 2500.f, 1.f);
    // The sweep from twelve to nine o'clock needs a vertex of its own at the corner (0, 100).
    // Without it the fan would cut straight across and cover 1250 instead of 2500.
    EXPECT_TRUE(anyVertex(q, 0, 0.01f, 99.99f, 100));      // top-left corner
    EXPECT_FALSE(anyVertex(q, 99.99f, 100, 99.99f, 100));  // not the top-right one
}

TEST_F(ProgressTimerTest, TextureCoordinatesFollowThePicture) {
    // Unequal sides make a mix-up of width and height show: the top-right point (100, 50) must map
    // to u 1, v 0 and the origin to u 0, v 1.
    ProgressTimer* t = ProgressTimer::create(picture(100, 50));
    t->setPercentage(100);
    for (const Vertex& v : t->buildTriangles()) {
        EXPECT_NEAR(v.u, v.x / 100.f, 1e-4f);
        EXPECT_NEAR(v.v, 1.f - v.y / 50.f, 1e-4f);  // v runs down the picture
    }
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointEdgeAlongTheChangeRate) {
    struct Case {
        Vec2 midpoint;
        bool reverse;
        float percent;
        float x0, x1;
    };
    // The rows fit left edge = midpoint x * (200 - filled width). At midpoint 1 and 25 percent, 50
    // is filled and the bar starts at 150; at midpoint 0.5 and 50 percent, it starts at 50.
    // Reversing midpoint 0 gives the same span as midpoint 1.
    const Case cases[] = {
        {{0, 0.5f}, false, 0, 0, 0},     {{0, 0.5f}, false, 50, 0, 100},
        {{0, 0.5f}, false, 100, 0, 200}, {{1, 0.5f}, false, 25, 150, 200},
        {{0, 0.5f}, true, 25, 150, 200}, {{0.5f, 0.5f}, false, 50, 50, 150},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = ProgressTimer::create(picture(200, 40));
        t->setType(ProgressTimer::Type::Bar);
        // Only the width follows the percentage; the zero for y keeps the full height, so the
        // midpoint's y of 0.5 has no effect on these rows.
        t->setBarChangeRate({1, 0});
        t->setMidpoint(c.midpoint);
        t->setReverseDirection(c.reverse);
        t->setPercentage(c.percent);
        std::vector<Vertex> v = t->buildTriangles();
        SCOPED_TRACE(testing::Message() << "midpoint x " << c.midpoint.x << " reverse " << c.reverse
                                        << " percent " << c.percent);
        // Equal edges mark a case with nothing to draw; it has to leave here, before the check for
        // six vertices.
        if (c.x1 <= c.x0) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        // One rectangle as two separate triangles. A wrong count ends the test here, before v[0]
        // is read.
        ASSERT_EQ(v.size(), 6u);
        // Start values lie far outside the picture, so the first vertex replaces all four.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const Vertex& p : v) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        EXPECT_NEAR(minX, c.x0, 1e-3f);
        EXPECT_NEAR(maxX, c.x1, 1e-3f);
        EXPECT_NEAR(minY, 0, 1e-3f);  // the other axis is always whole
        EXPECT_NEAR(maxY, 40, 1e-3f);
        // The bar uncovers the picture rather than squeezing it: a fill starting at 150 begins at
        // u 0.75. This also requires the first vertex to lie on the left edge.
        EXPECT_NEAR(v[0].u, minX / 200.f, 1e-4f);
    }
}

// Draws one fan with the sprite's texture, placed on screen by the node's transform.
class Recorder final : public Renderer {
public:
    void drawTriangles(const Texture2D* t, const Vertex* v, int, const uint16_t* idx, int n,
                       BlendMode) override {
        // One entry per call, so the size of `textures` is the number of draw calls.
        textures.push_back(t);
        // Resolves the indices into a flat list with three vertices per triangle, the form area()
        // expects.
        for (int i = 0; i < n; ++i) vertices.push_back(v[idx[i]]);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void flush() override {}
    std::vector<const Texture2D*> textures;
    std::vector<Vertex> vertices;
};

TEST_F(ProgressTimerTest, DrawsTheFanWithTheSpritesTextureOnScreen) {
    Sprite* pic = picture(100, 100);
    ProgressTimer* t = ProgressTimer::create(pic);
    // Centred here, the picture spans x 590 to 690 and y 310 to 410, so the clockwise half must
    // stay within x 640 to 690.
    t->setPosition({640, 360});  // centred there
    t->setPercentage(50);
    t->setOpacity(128);
    scene->addChild(t);
    Recorder r;
    Director::getInstance()->drawFrame(r);
    // The picture was never added to the scene itself, so the timer's fan is the only thing drawn.
    ASSERT_EQ(r.textures.size(), 1u);
    EXPECT_EQ(r.textures[0], pic->getTexture());
    EXPECT_NEAR(area(r.vertices), 5000.f, 1.f);
    for (const Vertex& v : r.vertices) {
        EXPECT_GE(v.x, 640 - 0.01f);
        EXPECT_LE(v.x, 690 + 0.01f);
        EXPECT_GE(v.y, 310 - 0.01f);
        EXPECT_LE(v.y, 410 + 0.01f);
        // The node's opacity has to reach the alpha of every vertex, because the recorder sees no
        // other trace of it.
        EXPECT_EQ(v.color.a, 128);
    }
    t->setPercentage(0);
    // The recorder gathers across frames, so the first frame's entry must go before the second is
    // checked.
    r.textures.clear();
    Director::getInstance()->drawFrame(r);
    EXPECT_TRUE(r.textures.empty());
}

TEST_F(ProgressTimerTest, ProgressActionsRunThePercentage) {
    ProgressTimer* t = ProgressTimer::create(picture(10, 10));
    scene->addChild(t);
    t->runAction(ProgressFromTo::create(1.f, 0, 100));
    // Thirty steps are half of the one-second action, so a run from 0 to 100 stands near 50; the
    // second thirty must land on the end value.
    step(30);
    EXPECT_NEAR(t->getPercentage(), 50.f, 0.5f);
    step(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 100.f);
    // Takes only a target, so it runs from the 100 left by the first action down to 20, and half a
    // second is the same thirty steps.
    t->runAction(ProgressTo::create(0.5f, 20));
    step(30);
    EXPECT_FLOAT_EQ(t->getPercentage(), 20.f);
}

}  // namespace
}  // namespace eng::test
