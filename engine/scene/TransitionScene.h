#pragma once
// TransitionScene: a scene that shows the change from the running scene (the
// "out" scene) to a new one (the "in" scene) over a duration in seconds.
//
// The director treats it like any scene. When it becomes the running scene:
// the out scene gets onExitTransitionDidStart, the in scene onEnter (its timers
// and actions run during the transition). When the duration has passed, the
// out scene exits (onExit, cleanup) and the transition asks the director to
// replace it with the in scene; at that change (the start of the next frame)
// the in scene gets onEnterTransitionDidFinish.
//
// Touch and key listeners of both scenes are skipped while the transition
// runs (listeners only receive events for nodes of the running scene).

#include "engine/scene/Scene.h"

namespace eng {

class TransitionScene : public Scene {
public:
    ~TransitionScene() override;
    bool initWithDuration(float seconds, Scene* inScene);

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    /// 0 at the start, 1 once the duration has passed.
    float getProgress() const;
    bool isFinished() const { return finished_; }

    // --- used by the director -------------------------------------------------------
    /// The scene being left (retained).
    void setOutScene(Scene* scene);
    /// Ends the transition at once because the director replaces it with
    /// `next`: exits the out scene, and the in scene too unless it is `next`.
    void finishNow(Scene* next);

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    TransitionScene() = default;

protected:
    /// Draws the scenes at `progress` (0..1); the base shows the out scene for
    /// the first half and the in scene for the second.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentTransform,
                            uint8_t parentOpacity, const Color3B& parentColor, float progress);

private:
    void finish();
    void exitOutScene();

    Scene* inScene_ = nullptr;
    Scene* outScene_ = nullptr;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool finished_ = false;
};

}  // namespace eng
