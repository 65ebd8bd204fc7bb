#pragma once
// The top bar of the main menu and the ready screen: the avatar frame with
// the avatar and nickname (opens the role list), the gold, diamond and meat
// bars with their numbers (each opens its shop), and the meat countdown.
//
// It follows the profile through notifications, registered while it is on
// the stage: "changetoplayer" (nickname and the three numbers), "changetx"
// (avatar "td%d.png" of the profile's icon), "chang_time" (the countdown,
// "%s:%s" of minutes and seconds of the profile's nextTime), "openShengJI",
// "openzs", "openjinbi", "openrou" (open a pop-up). It shows the profile's
// values as soon as it is built.
//
// It owns the three shops (gold, diamonds, meat), built hidden at z-order
// 100; the bars and "openjinbi", "openzs", "openrou" open them. The avatar
// opens the role list and "openShengJI" the role upgrade panel
// (PendingScreens, LevelRoleScreens).

#include <string>

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace eng
class ShopMoneyLayer;
class ShopRouLayer;
class ShopZSLayer;

class TopLayer : public eng::Layer, public LiveInstance<TopLayer> {
public:
    static constexpr int kMenuTag = 1000;
    static constexpr int kMenuZ = 10;
    static constexpr int kGoldBarTag = 1001;
    static constexpr int kDiamondBarTag = 1002;
    static constexpr int kMeatBarTag = 1003;
    static constexpr int kAvatarTag = 1004;
    static constexpr int kTimeZ = 100;
    static constexpr float kNickFontSize = 25.f;
    static constexpr float kTimeScale = 0.7f;
    static constexpr int kShopZ = 100;

    static TopLayer* create();
    bool init() override;
    ~TopLayer() override;

    /// The buttons' handler, by tag: press sound, then the pop-up of the tag.
    void TopLayerMenu(eng::Ref* sender);
    /// "changetoplayer": nickname, gold, diamonds and meat from the profile.
    void change(eng::Ref* sender);
    /// "changetx": the avatar of the profile's icon.
    void changetx(eng::Ref* sender);
    /// "chang_time": the meat countdown from the profile's nextTime.
    void changeTime(eng::Ref* sender);
    /// "openShengJI": the role upgrade panel for the pressed role.
    void openShengJi(eng::Ref* sender);
    /// "openzs", "openjinbi", "openrou": the diamond, gold, meat shop.
    void openShopzsLayer(eng::Ref* sender);
    void openShopMoneyLayer(eng::Ref* sender);
    void openRouLayer(eng::Ref* sender);

    /// Two digits: "0%d" below 10, else "%d".
    static std::string getTimeFormat(int n);

    eng::Menu* getMenu() const { return menu; }
    /// The number label of a bar (kGoldBarTag, kDiamondBarTag, kMeatBarTag), or null.
    eng::Node* getNumberLabel(int barTag) const;
    eng::Node* getTimeLabel() const { return timeLabel; }
    eng::Node* getNickLabel() const { return nickLabel; }
    eng::Sprite* getAvatar() const { return avatar; }
    ShopMoneyLayer* getShopMoney() const { return shopMoney; }
    ShopRouLayer* getShopRou() const { return shopRou; }
    ShopZSLayer* getShopZs() const { return shopZs; }

    void onEnter() override;
    void onExit() override;

    TopLayer() = default;

private:
    eng::MenuItemSprite* addBar(const char* picture, int tag, float x, float y);
    void placeNick();

    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* avatarFrame = nullptr;
    eng::Sprite* avatar = nullptr;
    eng::Node* nickLabel = nullptr;
    eng::MenuItemSprite* bars[3] = {nullptr, nullptr, nullptr};
    eng::Node* numbers[3] = {nullptr, nullptr, nullptr};
    eng::Node* timeLabel = nullptr;
    ShopRouLayer* shopRou = nullptr;  ///< children
    ShopMoneyLayer* shopMoney = nullptr;
    ShopZSLayer* shopZs = nullptr;
    ScreenObservers observers;
};
