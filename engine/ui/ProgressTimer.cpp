/*
 * Draws part of a sprite's picture as a progress display, either as a clock-like sweep or as a
 * bar, and provides actions that animate the percentage. Each draw rebuilds a triangle list in
 * fractions of the picture, maps it to points and texture coordinates through the frame mapping,
 * then transforms and tints it. The sprite serves as a source of frame, texture, colour and blend
 * mode. The actions write through setPercentage, whose clamping bounds the values they produce.
 */
#include "engine/ui/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FrameMapping.h"

namespace eng {
namespace {

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

constexpr float kPi = 3.14159265358979f;

// Takes a position as a fraction of the picture, (0, 0) to (1, 1), and returns its point and
// texture coordinates. The white colour is a placeholder that draw() overwrites.
Vertex vertexAt(const FrameMapping& m, float fx, float fy) {
    Vertex vx{};
    const Vec2 p = m.pointAtFraction(fx, fy);
    vx.x = p.x;
    vx.y = p.y;
    m.uvAtFraction(fx, fy, vx.u, vx.v);
    vx.color = Color4B{255, 255, 255, 255};
    return vx;
}

// Angle of `p` seen from `c`, in degrees, measured clockwise from straight up
// (0..360). Points are fractions of the picture, so the angle is taken in the
// picture's own proportions (a square picture sweeps evenly).
float clockAngle(Vec2 c, Vec2 p, float aspect) {
    const float dx = (p.x - c.x) * aspect, dy = p.y - c.y;
    // The arguments are swapped from the usual y, x order so that zero points up and angles grow
    // clockwise. From the centre of a square, corner (1, 1) gives 45, and (0, 1) gives -45, which
    // becomes 315.
    float a = std::atan2(dx, dy) * 180.f / kPi;
    if (a < 0) a += 360.f;
    return a;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!sprite || !Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_.reset(sprite);
    // The size is copied here, so a later change to the sprite's size needs another setSprite
    // call. A null sprite leaves an empty node that draws nothing.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    type_ = type;
}

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.f, 100.f);
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {clamp01(midpoint.x), clamp01(midpoint.y)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    // Per axis, 1 makes the bar's extent follow the percentage and 0 keeps it whole.
    barChangeRate_ = {clamp01(rate.x), clamp01(rate.y)};
}

std::vector<Vertex> ProgressTimer::buildTriangles() const {
    std::vector<Vertex> out;
    if (!sprite_ || percentage_ <= 0.f) return out;
    if (type_ == Type::Radial)
        radialTriangles(out);
    else
        barTriangles(out);
    return out;
}

// Collects points along the picture's edge in sweep order, then joins neighbouring ones to the
// midpoint. At 50 percent on a square with a central midpoint, the sweep is 180 degrees and the
// points are (0.5, 1), (1, 1), (1, 0) and (0.5, 0), which makes three triangles.
void ProgressTimer::radialTriangles(std::vector<Vertex>& out) const {
    const FrameMapping m = mapSpriteFrame(sprite_->getSpriteFrame());
    if (m.empty()) return;
    const float aspect = m.picture.size.width / m.picture.size.height;
    const Vec2 c = midpoint_;
    const float sweep = percentage_ / 100.f * 360.f;
    // Angles run clockwise; reversed, the picture is swept anticlockwise,
    // which is the clockwise sweep of its mirror image.
    auto toSweep = [&](Vec2 p) {
        float a = clockAngle(c, p, aspect);
        // The remainder turns 360 back into 0, so a point straight up starts the reversed sweep
        // too.
        return reverse_ ? std::fmod(360.f - a, 360.f) : a;
    };
    // Boundary corners in sweep order, starting after twelve o'clock.
    std::vector<Vec2> corners = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    // The mirrored order keeps the angles rising, which the triangle loop relies on because
    // nothing sorts the points.
    if (reverse_) corners = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    std::vector<std::pair<float, Vec2>> rim;
    rim.push_back({0.f, {c.x, 1.f}});
    for (const Vec2& k : corners) {
        const float a = toSweep(k);
        // A corner straight above the midpoint (midpoint on an edge) starts the sweep.
        if (a > 0.f && a < sweep) rim.push_back({a, k});
    }
    // Where the sweep's last ray leaves the picture.
    const float rad = (reverse_ ? 360.f - sweep : sweep) * kPi / 180.f;
    // Dividing by the aspect undoes the scaling in clockAngle, giving a direction in picture
    // fractions.
    const float dx = std::sin(rad) / aspect, dy = std::cos(rad);
    // Finds the nearest edge along the ray. Directions close to zero are skipped to avoid dividing
    // by almost nothing. At 25 percent from the centre of a square, the right edge gives t = 0.5
    // and the end point (1, 0.5).
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (1.f - c.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -c.x / dx);
    if (dy > 1e-6f) t = std::min(t, (1.f - c.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -c.y / dy);
    if (t < 1e8f) rim.push_back({sweep, {clamp01(c.x + t * dx), clamp01(c.y + t * dy)}});
    const Vertex centre = vertexAt(m, c.x, c.y);
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        out.push_back(centre);
        out.push_back(vertexAt(m, rim[i].second.x, rim[i].second.y));
        out.push_back(vertexAt(m, rim[i + 1].second.x, rim[i + 1].second.y));
    }
}

void ProgressTimer::barTriangles(std::vector<Vertex>& out) const {
    const FrameMapping m = mapSpriteFrame(sprite_->getSpriteFrame());
    if (m.empty()) return;
    const float alpha = percentage_ / 100.f;
    // Reversing mirrors the midpoint, so a bar that grew from the left edge grows from the right.
    const Vec2 mid = reverse_ ? Vec2(1.f - midpoint_.x, 1.f - midpoint_.y) : midpoint_;
    // Half extents: an axis that does not change is always whole.
    const float hx = ((1.f - barChangeRate_.x) + alpha * barChangeRate_.x) * 0.5f;
    // With a rate of 0.5 at 40 percent, the extent is 0.5 + 0.2 = 0.7 of the axis, so half of it
    // is 0.35.
    const float hy = ((1.f - barChangeRate_.y) + alpha * barChangeRate_.y) * 0.5f;
    float x0 = mid.x - hx, x1 = mid.x + hx, y0 = mid.y - hy, y1 = mid.y + hy;
    // Keep the bar inside the picture by sliding it, so a midpoint on an edge grows from it.
    if (x0 < 0) x1 -= x0, x0 = 0;
    // For a midpoint at x = 0 and rate 1, 40 percent first spans -0.2 to 0.2 and slides to 0 to
    // 0.4; reversed, 0.8 to 1.2 slides to 0.6 to 1.
    if (x1 > 1) x0 -= x1 - 1, x1 = 1;
    if (y0 < 0) y1 -= y0, y0 = 0;
    if (y1 > 1) y0 -= y1 - 1, y1 = 1;
    x0 = clamp01(x0), y0 = clamp01(y0);
    if (x1 <= x0 || y1 <= y0) return;
    const Vertex bl = vertexAt(m, x0, y0), br = vertexAt(m, x1, y0);
    const Vertex tl = vertexAt(m, x0, y1), tr = vertexAt(m, x1, y1);
    // Two triangles share the diagonal from bottom-right to top-left and wind the same way.
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                         const Color3B& color) {
    if (!sprite_ || opacity == 0) return;
    scratch_ = buildTriangles();
    if (scratch_.empty()) return;
    const Color3B sc = sprite_->getColor();
    // The node's and the sprite's colours multiply: 255 with 128 gives 128. Alpha comes from the
    // opacity passed in.
    const Color4B c{static_cast<uint8_t>(color.r * sc.r / 255),
                    static_cast<uint8_t>(color.g * sc.g / 255),
                    static_cast<uint8_t>(color.b * sc.b / 255), opacity};
    std::vector<uint16_t> idx(scratch_.size());
    for (size_t i = 0; i < scratch_.size(); ++i) {
        const Vec2 p = transform.apply({scratch_[i].x, scratch_[i].y});
        scratch_[i].x = p.x;
        scratch_[i].y = p.y;
        scratch_[i].color = c;
        // The vertices are already a plain triangle list, so the indices just count up. A full
        // sweep needs at most five triangles, or 15 vertices, well within 16 bits.
        idx[i] = static_cast<uint16_t>(i);
    }
    renderer.drawTriangles(sprite_->getTexture(), scratch_.data(),
                           static_cast<int>(scratch_.size()), idx.data(),
                           static_cast<int>(idx.size()), sprite_->getBlendMode());
}

// --- actions -------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float seconds, float percent) {
    return createWith<ProgressTo>(seconds, percent);
}
bool ProgressTo::init(float seconds, float percent) {
    to_ = percent;
    return initWithDuration(seconds);
}
ProgressTo* ProgressTo::clone() const {
    // The starting value is not copied, because it is read again when the clone starts.
    return create(duration_, to_);
}
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    // Read at start rather than at creation, so the animation continues from whatever the timer
    // shows then. For a target of another type, update() does nothing.
    from_ = timer ? timer->getPercentage() : 0.f;
}
void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

ProgressFromTo* ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
    return createWith<ProgressFromTo>(seconds, fromPercent, toPercent);
}
bool ProgressFromTo::init(float seconds, float fromPercent, float toPercent) {
    from_ = fromPercent;
    to_ = toPercent;
    return initWithDuration(seconds);
}
ProgressFromTo* ProgressFromTo::clone() const {
    return create(duration_, from_, to_);
}
ProgressFromTo* ProgressFromTo::reverse() const {
    // Both ends are fixed at creation, so swapping them is enough to play the change backwards
    // over the same duration.
    return create(duration_, to_, from_);
}
void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_))
        timer->setPercentage(from_ + (to_ - from_) * t);
}

}  // namespace eng
