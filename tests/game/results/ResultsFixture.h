#pragma once
// The run's fixture plus what the results tests read: the requests handed to
// the server client (captured, with the thread that sent them), the log
// lines (message boxes end there without a platform) and the notifications
// posted by name.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/Node.h"
#include "tests/game/run/RunFixture.h"

class GameScene;

class ResultsFixture : public RunFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Sent {
        std::string url;
        std::string tag;
        std::thread::id thread;
    };
    /// The requests handed to the client once the request workers started so
    /// far have ended; `n` is how many the caller expects.
    std::vector<Sent> waitForRequests(size_t n);
    size_t requestCount();
    /// Counts posts of `name` from now on.
    void watch(const std::string& name);
    int posts(const std::string& name) const;
    bool logged(const std::string& part) const;
    /// Forgets what was logged so far.
    void clearLog();
    /// A copy of the lines logged so far (workers log too, so read through this).
    std::vector<std::string> logSnapshot() const;

    /// The first child of `scene` of type T, or null.
    template <typename T>
    static T* childOf(eng::Node* scene) {
        if (!scene) return nullptr;
        for (eng::Node* child : scene->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }

    /// Writes three small segments and their lists, and builds the run of
    /// chapter (-1 endless) and stage.
    GameScene* buildRun(int chapter, int stage);

    std::vector<std::string> posted;

private:
    mutable std::mutex logMutex;
    std::vector<std::string> logLines;
    std::mutex sentMutex;
    std::vector<Sent> sent;
};
