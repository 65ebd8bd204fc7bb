#pragma once
// ProgressTimer: shows part of a sprite's picture by a percentage (0..100).
//
// Radial: a pie from the midpoint (a fraction of the picture, default its
// centre) sweeping clockwise from twelve o'clock (anticlockwise when
// reversed); drawn as one triangle fan textured with the sprite's picture.
// Bar: a rectangle that grows from the midpoint; the bar change rate says
// which axes grow (1, 0) = only x, (0, 1) = only y, (1, 1) = both. With a
// midpoint on an edge the bar grows away from that edge; reversed, it grows
// from the opposite edge.
//
// The timer's content size is the sprite's (untrimmed) content size; the
// sprite itself is not drawn as a child. Colour and opacity are the timer's
// displayed ones multiplied by the sprite's colour.

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    /// Null when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);

    void setType(Type type);
    Type getType() const { return type_; }
    /// Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse);
    /// Same as setReverseDirection.
    void setReverseProgress(bool reverse) { setReverseDirection(reverse); }
    bool isReverseDirection() const { return reverse_; }
    /// Fraction of the picture (each 0..1, clamped).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    /// Bar type: which axes grow (each 0..1, clamped).
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    /// The triangles drawn for the current state, in node space (three
    /// vertices per triangle, colour white); empty at 0 %.
    std::vector<Vertex> buildTriangles() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    ProgressTimer() = default;

private:
    void radialTriangles(std::vector<Vertex>& out) const;
    void barTriangles(std::vector<Vertex>& out) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    mutable std::vector<Vertex> scratch_;
};

/// Runs a progress timer's percentage from its current value to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float seconds, float percent);
    bool init(float seconds, float percent);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ProgressTo() = default;

private:
    float from_ = 0.f, to_ = 100.f;
};

/// Runs a progress timer's percentage from `fromPercent` to `toPercent`.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float seconds, float fromPercent, float toPercent);
    bool init(float seconds, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;
    ProgressFromTo() = default;

private:
    float from_ = 0.f, to_ = 100.f;
};

}  // namespace eng
