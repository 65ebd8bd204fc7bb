/*
 * Resets the process-wide game objects, points their storage at temporary paths and swaps the HTTP
 * transport for a recorder. Requests travel from worker threads through that transport into a
 * locked list; replies are fed in by hand, and the notifications they cause are collected by name.
 * Because the game objects outlive a test, tear-down joins the workers first, then detaches
 * everything that refers to the fixture. A derived fixture runs this set-up before its own steps
 * and this tear-down after them.
 */
#pragma once
// Shared set-up of the server-client tests: a clean profile and lists, a
// private key-value file, requests captured instead of sent, and a record of
// the notifications posted.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/WorkerThreads.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/core/GameGlobal.h"
#include "game/data/DayShopInfo.h"
#include "game/data/GkInfo.h"
#include "game/data/PetInfo.h"
#include "game/data/RoleInfo.h"
#include "game/data/SecretStore.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/LastProfile.h"
#include "game/net/NetNames.h"
#include "game/net/ReportQueue.h"

class NetTest : public ::testing::Test {
protected:
    void SetUp() override {
        g = GameGlobal::getInstance();
        u = g->user;
        u->init();
        u->setMeat(0);
        g->rankInfos.clear();
        g->shopInfos.clear();
        g->dayShopInfos.clear();
        g->serverCode = 0;
        g->serverMessage.clear();
        g->setRankcd(0);
        g->setRankcountdown(1800);
        DayShopInfo::setDay_isGet(0);
        // The current chapter is a global, so it is remembered here and put back in TearDown.
        savedChapter = GkInfo::currentDGk;
        // Named after the running test, so a test called Foo gets lumba_net_Foo.json, and the
        // .secrets file and .data folder next to it. Differently named tests can then run in
        // parallel processes without sharing storage.
        kvFile = std::filesystem::temp_directory_path() /
                 (std::string("lumba_net_") +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // Deleted before the path is set, so that nothing left by an aborted run can be read.
        std::filesystem::remove(kvFile);
        eng::UserDefault::getInstance()->setPath(kvFile.string());
        secretsFile = kvFile;
        secretsFile.replace_extension(".secrets");
        std::filesystem::remove(secretsFile);
        SecretStore::getInstance()->setPath(secretsFile.string());
        // The kept profile and the report queue live in the data folder.
        dataDir = kvFile;
        dataDir.replace_extension(".data");
        std::filesystem::remove_all(dataDir);
        eng::FileUtils::getInstance()->setWritablePath(dataDir.string());
        ReportQueue::current().reset();
        LastProfile::reset();
        // A lost reply in an earlier test can leave the shared client offline, and then it fails
        // many requests at once without handing them to the transport.
        g->net->setOffline(false);
        // Called on request workers, hence the lock. It captures this, so it must be taken out
        // again before the fixture is destroyed.
        g->net->setTransport([this](const std::string& url, const std::string& tag) {
            std::lock_guard<std::mutex> lock(sentMutex);
            sent.push_back({url, tag});
        });
        for (const char* name :
             {NetNotify::kLoginSuccess, NetNotify::kLoginError, NetNotify::kAutoRegister,
              NetNotify::kRegister, NetNotify::kChangeToPlayer, NetNotify::kUpdateShopList,
              NetNotify::kChangeSettingsOk, NetNotify::kChangeSettingsErr, NetNotify::kUpgradeErr,
              NetNotify::kPetUpgradeErr, NetNotify::kDayShopErr, NetNotify::kGetRank,
              NetNotify::kChangRank, NetNotify::kReloadPet, NetNotify::kUnlockDGK,
              NetNotify::kUnlockErrMessage, NetNotify::kChangTime, NetNotify::kChangRankTime}) {
            // Each observer keeps its own copy of the name. Names are appended in posting order,
            // and repeats are kept.
            const std::string n = name;
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, n](eng::Ref*) { posted.push_back(n); }, n);
        }
    }
    void TearDown() override {
        eng::WorkerThreads::shared().joinAll();  // no worker may outlive the transport
        // The timers are stopped while the Director, which owns the scheduler, still exists; it is
        // destroyed below.
        g->stopBeat();
        g->closeTime();
        g->stopRank();
        g->net->setTransport(nullptr);
        GkInfo::currentDGk = savedChapter;
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        eng::Director::destroyInstance();
        // Both stores are destroyed before their files are removed, so even a late write by them
        // would be cleaned up.
        eng::UserDefault::destroyInstance();
        SecretStore::destroyInstance();
        std::filesystem::remove(kvFile);
        std::filesystem::remove(secretsFile);
        g->net->setOffline(false);
        ReportQueue::current().reset();
        LastProfile::reset();
        std::filesystem::remove_all(dataDir);
    }

    struct Sent {
        std::string url;
        std::string tag;
    };
    size_t sentCount() {
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent.size();
    }
    /// Joins the request workers started so far, so every request they were
    /// to hand over is captured; true when at least `count` were.
    bool waitForRequests(size_t count) {
        // With a count of 0 this is a plain wait for the workers, useful before checking that
        // nothing was sent.
        eng::WorkerThreads::shared().joinAll();
        return sentCount() >= count;
    }
    // Returns a copy, so a test can loop over it without holding the lock while workers append.
    std::vector<Sent> sentCopy() {
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent;
    }
    // Goes straight to the client on the calling thread, so the effects can be checked as soon as
    // it returns. No matching request need have been sent.
    void reply(const std::string& tag, const std::string& body, long status = 200) {
        g->net->handleReply(tag, status, body);
    }

    GameGlobal* g = nullptr;
    User* u = nullptr;
    int savedChapter = -1;
    std::filesystem::path kvFile;
    std::filesystem::path secretsFile;
    std::filesystem::path dataDir;
    // Guards the list of sent requests alone.
    std::mutex sentMutex;
    std::vector<Sent> sent;
    std::vector<std::string> posted;
};
