#pragma once
// The short connecting screen of a run started from the command line
// (`lumba --mode ...`): it logs in with the account saved on the device (or
// registers one first when none is saved), exactly as the login screen's
// start button does, then hands over to the run, so the run's results count
// like any other. When the server cannot be reached and the device keeps the
// account's last known profile (LastProfile.h), the run is played offline on
// it and its report is sent when the server is back. Otherwise (a refusal, no
// profile kept) the run is played on a local profile (LocalProfile) and a
// warning says that nothing it earns is kept.

#include <functional>

#include "engine/scene/Scene.h"

class RunLoginLayer : public eng::Layer {
public:
    /// Builds the run once the login is settled (true: logged in).
    using Continue = std::function<eng::Scene*(bool loggedIn)>;
    /// Without an answer by then, the run starts offline.
    static constexpr float kGiveUpSeconds = 15.f;

    static eng::Scene* createScene(Continue next);
    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    void send(float dt);
    void finish(bool loggedIn);

    Continue next;
    bool finished = false;
};
