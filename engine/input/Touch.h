#pragma once
// Touch: one finger (or the mouse) from press to release. Locations are in
// design coordinates (1280 x 720, y up), as the backend mapped them with
// Director::convertToGL.

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    bool init(int id, const Vec2& location);

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    /// Where it was at the previous event (the start, for the first).
    Vec2 getPreviousLocation() const { return previous_; }
    /// Where it went down.
    Vec2 getStartLocation() const { return start_; }
    /// location - previous location.
    Vec2 getDelta() const { return location_ - previous_; }

    /// Moves the touch (the dispatcher calls it).
    void moveTo(const Vec2& location);

    Touch() = default;

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace eng
