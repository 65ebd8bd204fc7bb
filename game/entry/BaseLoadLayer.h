#pragma once
// What the three loading screens share: a progress bar (a slider of 0 to 100
// that the player cannot drag) with the running hero on it, the percentage in
// the number font with a percent sign 10 points to its right, a random tip
// picture and four blinking dots.
//
// Progress: every finished item adds 100 / N to the bar (N = the screen's
// item count; the bar stops at 100). When the bar reaches 95 the label shows
// "100" and jumpScene is scheduled once, 1.0 s later. Items that never arrive
// keep the screen where it is.
//
// Loads: a texture loaded asynchronously for an atlas arrives in addFrame,
// which finds its ".plist" by the texture's pixel size (getPath), registers
// the atlas's frames with that texture and counts it; a texture of any other
// size (or a failed load) is ignored and not counted. Backgrounds arrive in
// addBg, asynchronous armature files in addSource; both count. A load that
// arrives after the layer is gone is dropped.

#include <memory>
#include <span>
#include <string>

#include "engine/scene/Scene.h"
#include "game/entry/LoadAssets.h"

namespace eng {
class Armature;
class ControlSlider;
class LabelBMFont;
class Sprite;
class Texture2D;
}  // namespace eng

class BaseLoadLayer : public eng::Layer {
public:
    static constexpr float kMaximum = 100.f;
    static constexpr float kJumpMargin = 5.f;    ///< jump once the bar is this close to the top
    static constexpr float kJumpDelay = 1.0f;    ///< s from the full bar to jumpScene
    static constexpr float kDotInterval = 0.2f;  ///< s between dot steps
    static constexpr int kDotCount = 4;
    static constexpr float kHeroScale = 0.7f;
    static constexpr float kPercentGap = 10.f;

    /// The atlas of a picture of `width` x `height` pixels in `table`, or null.
    static const char* findAtlas(std::span<const LoadAssets::AtlasBySize> table, int width,
                                 int height);

    /// One loaded item.
    void progress();
    /// An atlas texture finished loading (null: the load failed).
    void addFrame(eng::Texture2D* texture);
    /// A background texture finished loading.
    void addBg(eng::Texture2D* texture);
    /// An asynchronous armature file finished loading.
    void addSource(float fraction);
    /// Goes to the next scene.
    virtual void jumpScene(float dt) = 0;
    /// Dot step: shows the first hidden dot; with all four shown, hides them all.
    void update_dian(float dt);

    /// The atlas of a loaded texture's pixel size for this screen, or null.
    virtual const char* getPath(int width, int height) const = 0;

    eng::ControlSlider* getBar() const { return bar; }
    eng::LabelBMFont* getLabel() const { return label; }
    eng::Sprite* getPercentSign() const { return percentSign; }
    eng::Sprite* getTip() const { return tip; }
    eng::Sprite* getDot(int i) const { return i >= 0 && i < kDotCount ? dots[i] : nullptr; }
    int getItemCount() const { return itemCount; }
    int getProgressCount() const { return progressCount; }
    bool isJumpScheduled() const { return jumpScheduled; }

protected:
    /// Builds the shared layout for `items` items (N). False when the bar
    /// pictures are missing.
    bool initLoading(int items);
    void startDots();
    BaseLoadLayer();
    ~BaseLoadLayer() override;
    /// Asynchronous loads reported to this layer (while it exists).
    void loadAtlasAsync(const char* texture);
    void loadBackgroundAsync(const char* texture);
    void loadArmatureAsync(const char* file);

private:
    void placeLabel();

    eng::ControlSlider* bar = nullptr;  // children
    eng::LabelBMFont* label = nullptr;
    eng::Sprite* percentSign = nullptr;
    eng::Sprite* tip = nullptr;
    eng::Armature* hero = nullptr;
    eng::Sprite* dots[kDotCount] = {};
    int itemCount = 1;
    int progressCount = 0;
    bool jumpScheduled = false;
    /// Cleared by the destructor, so late load callbacks find no layer.
    std::shared_ptr<BaseLoadLayer*> alive;
};
