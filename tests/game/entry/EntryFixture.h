#pragma once
// Shared set-up of the entry screens' tests (intro, login, registration,
// loading screens): the generated content as the resource root with the
// start-up search paths, a private key-value file and secrets file, a
// recording platform, requests captured instead of sent, and helpers that
// step frames and touch the screen the way the player does.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"
#include "game/platform/Platform.h"

namespace eng {
class Node;
}

/// A platform that records what the game asks of it.
class RecordingPlatform : public Platform {
public:
    std::string uid;
    std::string deviceId = "device-42";
    int mode = 0;
    std::vector<std::string> calls;  ///< "messageBox <title> <message>", "exit", ...

    std::string getUID() override { return uid; }
    std::string getIMEI() override { return deviceId; }
    int showMore() override { return mode; }
    void moreGame() override { calls.push_back("moreGame"); }
    void exit() override { calls.push_back("exit"); }
    void buy(int, int, const std::string&, int, int) override { calls.push_back("buy"); }
    void fenxiang(const std::string&, int, int) override { calls.push_back("fenxiang"); }
    void messageBox(const std::string& message, const std::string& title) override {
        calls.push_back("messageBox " + title + " " + message);
    }
    void exitDialog(const std::string& message, const std::string& title) override {
        calls.push_back("exitDialog " + title + " " + message);
    }
};

class EntryFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Sent {
        std::string url;
        std::string tag;
    };
    std::vector<Sent> sentCopy();
    /// The requests captured so far with `tag`.
    std::vector<std::string> sentUrls(const std::string& tag);
    /// Answers a captured request as the server would (main thread).
    void reply(const std::string& tag, const std::string& body, long status = 200);

    /// Runs `scene` as the first scene and steps one frame.
    static void runScene(eng::Scene* scene);
    static void step(int frames = 1);
    /// Steps frames (yielding to worker threads) until `done` or the time limit.
    static bool stepUntil(const std::function<bool()>& done, double seconds = 20.0);
    /// A tap (began and ended) at a design point; then one frame.
    static void tap(const eng::Vec2& point);
    /// The design point at the centre of `node`.
    static eng::Vec2 centreOf(const eng::Node* node);
    static void pressBackKey();
    /// The first child of the running scene, as T (null when it is not one).
    template <typename T>
    static T* screen() {
        eng::Scene* s = eng::Director::getInstance()->getRunningScene();
        if (!s || s->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(s->getChildren().front());
    }

    std::filesystem::path root;
    std::string assetDir;
    RecordingPlatform platform;
    std::mutex sentMutex;
    std::vector<Sent> sent;
};
