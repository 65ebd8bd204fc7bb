#pragma once
// Node: the element of the scene graph.
//
// Geometry: `position` is where the node's anchor point sits in its parent's
// space (y up). The anchor is a fraction of the content size ((0,0) = bottom-
// left, (0.5,0.5) = centre). Scale and rotation (degrees clockwise) turn about
// the anchor. A plain Node has anchor (0,0) and an empty content size.
//
// Order: children are kept sorted by local z-order; ties keep order of arrival.
// Drawing visits children with z < 0, then the node itself, then the rest.
//
// Life: a node retains its children. `onEnter` runs when the node becomes part
// of the running scene (parents before children), `onExit` when it leaves
// (children before parents). Subclasses that override them must call the base.
//
// Structure changes (addChild/removeFromParent) are safe at any time on the main
// thread; while the tree is being walked (update, visit, touch dispatch) the
// walkers iterate over a snapshot, so the change takes effect for the next walk.
//
// Timers and actions belong to the director's scheduler and action manager;
// they run only while the node is running (entered) and not paused.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Action;
class Renderer;
class Scene;

class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy -------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; `cleanup` stops its actions and timers (and its children's).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return parent_; }
    /// Children sorted by z-order (ties: arrival order).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    /// First direct child with that tag / name, or null.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }

    /// The scene this node is in, or null.
    Scene* getScene() const;

    // --- identity --------------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    /// What tools (reports, screen tours, layout checks) call the screen or
    /// pop-up this node is the root of; "" for other nodes. Separate from the
    /// name, which lookups by name use.
    const std::string& getScreenName() const { return screenName_; }
    void setScreenName(const std::string& name) { screenName_ = name; }
    /// An arbitrary pointer the owner may attach (not owned).
    void* getUserData() const { return userData_; }
    void setUserData(void* p) { userData_ = p; }

    // --- order -----------------------------------------------------------------
    int getLocalZOrder() const { return localZOrder_; }
    virtual void setLocalZOrder(int z);
    /// Same as setLocalZOrder (kept for readability at call sites that mean drawing order).
    void setZOrder(int z) { setLocalZOrder(z); }

    // --- geometry --------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    /// Anchor in points (anchor * content size).
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// Scale x (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Flips mirror the node's own drawing (not its children) in the base Node;
    /// sprites and armatures honour them.
    virtual void setFlippedX(bool f) { flippedX_ = f; }
    virtual void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    /// Rectangle of the content in the parent's space (after scale and rotation).
    virtual Rect getBoundingBox() const;

    /// Local (this node, origin at its bottom-left) to parent space.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Like convertToNodeSpace, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- appearance ------------------------------------------------------------
    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    /// 0..255. With cascading on (the default), the displayed opacity is the
    /// product of the node's and its ancestors' (each as a fraction of 255).
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    /// Tint multiplied into the node's drawing; cascades like opacity when enabled (default off).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }

    // --- life cycle ------------------------------------------------------------
    virtual void onEnter();
    /// After the enter transition (scenes replaced with a fade) has finished.
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops all actions and timers of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- per-frame update and timers --------------------------------------------
    /// Calls update(dt) every frame while running. `priority` orders nodes
    /// (lower first; ties: order of scheduling).
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) {}

    using TimerCallback = std::function<void(float dt)>;
    /// Calls `callback` every `interval` seconds (0 = every frame), `repeat`
    /// times after the first call (REPEAT_FOREVER = forever), first after `delay`.
    /// A timer with the same key replaces the old one's interval.
    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;
    void schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(TimerCallback callback, float interval, const std::string& key);
    void scheduleOnce(TimerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    /// Pauses/resumes this node's timers, update and actions (not its children's).
    virtual void pause();
    virtual void resume();

    // --- actions ---------------------------------------------------------------
    /// Runs `action` on this node (retains it); returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing ---------------------------------------------------------------
    /// Draws the subtree. `parentTransform` maps the parent's space to the screen.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                       uint8_t parentOpacity, const Color3B& parentColor);
    /// Draws the node itself; `transform` maps this node's space (origin at its
    /// bottom-left) to design-resolution screen space.
    virtual void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {}

    /// Arrival counter for z-order ties (exposed for tests).
    uint64_t getOrderOfArrival() const { return orderOfArrival_; }

    Node();

protected:
    void markTransformDirty() { transformDirty_ = true; }
    /// Sorts children if an insertion or z change left them unsorted.
    void sortChildrenIfNeeded() const;

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenUnsorted_ = false;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);

    int tag_ = INVALID_TAG;
    std::string name_;
    std::string screenName_;
    void* userData_ = nullptr;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool flippedX_ = false, flippedY_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = true;
    Color3B color_;
    bool cascadeColor_ = false;

    bool running_ = false;
};

}  // namespace eng
