#pragma once
// ScreenWalk: the game as the desktop program plays it (the app delegate
// behind the desktop session: embedded game server on a loopback port,
// desktop platform, headless backend), walked screen by screen through
// touches and frames, with the layout check run over each screen it stops
// at. Every stop also leaves its picture, NAME.png, in the test's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/inspect/LayoutCheck.h"

namespace eng {
class HeadlessBackend;
class Node;
class Scene;
}  // namespace eng

class ScreenWalk : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// One launch of the game: `play` drives it; then the engine shuts down.
    void launch(const std::function<void(eng::HeadlessBackend&)>& play);
    /// From the first frame through the intro and the login to the main menu.
    void reachMainMenu();

    bool stepUntil(const std::function<bool()>& done);
    void step(int frames);
    void tap(const eng::Vec2& point);
    void tapNode(const eng::Node* node);
    static eng::Vec2 centreOf(const eng::Node* node);
    static eng::Scene* scene();
    /// The running scene's first layer of type T (also a child of a child).
    template <typename T>
    static T* find() {
        return dynamic_cast<T*>(
            findIf([](eng::Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
    }
    static eng::Node* findIf(const std::function<bool(eng::Node*)>& match);

    /// The layout check over the running scene as `screen`: each issue not
    /// excepted for that screen fails, naming the screen, label and figure.
    void expectTidy(const std::string& screen);

    /// Issues that are known and accepted: the screen, the label's text and the kind.
    struct Exception {
        std::string screen;
        std::string text;
        eng::LayoutIssue::Kind kind;
        const char* why;
    };
    static const std::vector<Exception>& exceptions();

    eng::HeadlessBackend* backend = nullptr;
    std::filesystem::path dir;
};
