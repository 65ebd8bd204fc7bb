#pragma once
// The pet and shop pop-ups on the generated content: each case puts its
// layer into a bare scene, presses buttons through their handlers (a menu
// item carrying the tag, as the menu hands it over) and counts the
// notifications the layer posts.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/MenuItem.h"
#include "game/core/GameGlobal.h"
#include "game/data/ShopInfo.h"
#include "game/data/User.h"
#include "tests/game/screens/ScreenFixture.h"

class PetShopsFixture : public ScreenFixture {
protected:
    static User* profile() { return GameGlobal::getInstance()->user; }

    /// `layer` alone in a new running scene.
    template <typename T>
    T* place(T* layer) {
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }

    /// What a menu hands a handler: an item with `tag`.
    static eng::MenuItem* item(int tag) {
        eng::MenuItem* i = eng::MenuItem::create();
        i->setTag(tag);
        return i;
    }

    /// Counts the posts of each name in `names` from now on.
    void countPosts(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            posts[name] = 0;
            eng::NotificationCenter::getInstance()->addObserver(
                this, [this, name](eng::Ref*) { ++posts[name]; }, name);
        }
    }

    /// A shop record.
    static ShopInfo record(int goodId, int price, int number, int currency) {
        ShopInfo s;
        s.setGood_id(goodId);
        s.setPrice(price);
        s.setNumber(number);
        s.setCurrency(currency);
        return s;
    }

    /// URLs of the requests sent with `tag` (waits for `count` requests in all).
    std::vector<std::string> sentWith(const std::string& tag, size_t count) {
        std::vector<std::string> urls;
        for (const auto& [url, t] : waitForRequests(count))
            if (t == tag) urls.push_back(url);
        return urls;
    }

    /// Requests sent so far (for cases where none may be on its way).
    size_t sentNow() {
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent.size();
    }

    std::map<std::string, int> posts;
};
