/*
 * Gives the results tests a filled profile and records what the game sends out: server requests,
 * watched notifications and log lines. SetUp() puts recorders in place of the transport and the
 * log sink, the query methods read what they gathered, and buildRun() starts a real run on small
 * maps written for the test. Requests arrive from worker threads, so the request and log records
 * are each guarded by a mutex.
 */
#include "tests/game/results/ResultsFixture.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/WorkerThreads.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/app/LocalProfile.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/net/HttpNet.h"
#include "game/run/GameScene.h"
#include "game/run/ParserMapXML.h"

// Derived fixtures call this first and then write their own figures over the filled profile.
void ResultsFixture::SetUp() {
    RunFixture::SetUp();
    LocalProfile::fill();
    // The loading screens' progress bar (the exits lead through them).
    writePicture("gamelayer/bar-jiaza.png", 400, 30);
    writePicture("gamelayer/jiaza.png", 400, 30);
    GameGlobal::getInstance()->net->setTransport(
        [this](const std::string& url, const std::string& tag) {
            // Called on the worker that carries the request, while the test thread may be reading
            // the list.
            std::lock_guard<std::mutex> lock(sentMutex);
            sent.push_back({url, tag, std::this_thread::get_id()});
        });
    eng::setLogSink([this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        logLines.push_back(line);
    });
}

void ResultsFixture::TearDown() {
    eng::setLogSink(nullptr);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
    RunFixture::TearDown();  // joins the request workers with the director
    // Cleared only after the workers are joined, since a request still under way calls the
    // transport, which writes into this fixture.
    GameGlobal::getInstance()->net->setTransport(nullptr);
}

// Joining comes before taking the lock: the workers need the same mutex to record their requests.
// The result is a copy, so later requests do not change it.
std::vector<ResultsFixture::Sent> ResultsFixture::waitForRequests(size_t n) {
    eng::WorkerThreads::shared().joinAll();
    std::lock_guard<std::mutex> lock(sentMutex);
    return sent;
}

// Does not wait, so a request still on its worker is not counted; call waitForRequests() first
// when one is expected.
size_t ResultsFixture::requestCount() {
    std::lock_guard<std::mutex> lock(sentMutex);
    return sent.size();
}

// Only posts made after this call are recorded.
void ResultsFixture::watch(const std::string& name) {
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this, name](eng::Ref*) { posted.push_back(name); }, name);
}

// Gives 0 for a name that was never watched, so a check for no posts means something only after
// watch().
int ResultsFixture::posts(const std::string& name) const {
    return int(std::count(posted.begin(), posted.end(), name));
}

// Matches any part of a line, so callers need not know the prefix or the rest of it.
bool ResultsFixture::logged(const std::string& part) const {
    std::lock_guard<std::mutex> lock(logMutex);
    return std::any_of(logLines.begin(), logLines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

void ResultsFixture::clearLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    logLines.clear();
}

std::vector<std::string> ResultsFixture::logSnapshot() const {
    std::lock_guard<std::mutex> lock(logMutex);
    return logLines;
}

// A chapter of 0 or more starts a stage run and a negative one an endless run. The stage file
// holds a single stage, which callers ask for as (0, 1). Maps, configuration and the GkInfo
// statics are all put in place before the scene is created.
GameScene* ResultsFixture::buildRun(int chapter, int stage) {
    addPropFrames();
    addActorArmatures();
    const char* ground =
        "<objectgroup name=\"cell\">"
        "<object name=\"dimian\" x=\"0\" y=\"680\" width=\"4000\" height=\"40\"/>"
        "</objectgroup>";
    writeSegment("map/a.tmx", 1000, ground);
    writeSegment("map/b.tmx", 1200, ground);
    writeFile("map/config/gk.xml", "<gk><c><s><m>map/a.tmx</m><m>map/b.tmx</m></s></c></gk>");
    writeFile("map/config/wuxian.xml",
              "<w><t><q><m>map/a.tmx</m><m>map/b.tmx</m></q></t><t><q><m>map/a.tmx</m></q></t>"
              "<t><q><m>map/a.tmx</m></q></t></w>");
    writeFile("map/config/cj.xml", "<cj><m>map/b.tmx</m></cj>");
    ParserMapXML::setForcedSequence(chapter < 0 ? 1 : 0, chapter < 0 ? 1 : 0);
    GkInfo::currentDGk = chapter;
    GkInfo::currentXGK = stage;
    eng::Scene* scene = GameScene::createScene();
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer, so callers assert on the result themselves.
    EXPECT_NE(scene, nullptr);
    runScene(scene);
    return GameScene::MyThis;
}
