#pragma once
// The menu screens on the generated content: the asset tree as the resource
// root, a private data folder, the local profile, a recording platform (its
// message boxes and purchases), requests captured instead of sent, and a
// clean engine between cases. Touches go through the event dispatcher at
// nodes' on-screen centres, as a player's would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/platform/Platform.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

class RecordingPlatform : public Platform {
public:
    std::string getUID() override { return {}; }
    std::string getIMEI() override { return {}; }
    int showMore() override { return 0; }
    void moreGame() override { calls.push_back("moreGame"); }
    void exit() override { calls.push_back("exit"); }
    void buy(int, int good, const std::string&, int price, int number) override {
        calls.push_back("buy " + std::to_string(good) + " " + std::to_string(number) + " " +
                        std::to_string(price));
    }
    void fenxiang(const std::string&, int, int) override {}
    void messageBox(const std::string& message, const std::string& title) override {
        messages.push_back(title + "|" + message);
    }
    void exitDialog(const std::string& message, const std::string& title) override {
        calls.push_back("exitDialog " + title + "|" + message);
    }
    std::vector<std::string> messages;
    std::vector<std::string> calls;
};

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs `scene` and steps one frame (it enters).
    static void runScene(eng::Scene* scene);
    static void step(int n);
    /// Steps frames until `done` holds or `maxFrames` have passed, giving the
    /// loading screens' background loads a moment of real time each frame.
    static bool stepUntil(const std::function<bool()>& done, int maxFrames = 60 * 20);
    /// Whether the running scene holds `layer`.
    static bool isShowing(const eng::Node* layer);
    /// A tap (began and ended) at a design point / at a node's on-screen centre.
    static void tap(const eng::Vec2& point);
    static void tapNode(const eng::Node* node);
    static eng::Vec2 centreOf(const eng::Node* node);
    static eng::Scene* runningScene();

    /// Requests the screens sent (URL, tag) once the request workers started
    /// so far have ended; `count` is how many the caller expects.
    std::vector<std::pair<std::string, std::string>> waitForRequests(size_t count);

    RecordingPlatform platform;
    std::filesystem::path data;
    int savedChapter = 0;
    int savedStage = 0;
    std::mutex sentMutex;
    std::vector<std::pair<std::string, std::string>> sent;
};
