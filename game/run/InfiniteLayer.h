#pragma once
// The run's head-up display and controls: score, energy, distance bar (and
// the endless bonus countdown), the pickup bar of level mode, three prop
// buttons, pause, jump, fly and the skill dial. It turns touches into jumps
// and flight and keeps four values the run scene reads: the lap distance,
// the lap counter, the pickup counter and the energy.
//
// Energy lives only as the text of the energy label, written with "%.2f"
// and parsed back whenever it is needed, so every change is rounded to two
// decimals. Bars keep their values within [0, maximum].
//
// The tutorial's HUD (XSYDLayer) is this layer with other controls shown and
// its own touch rules: the operations it replaces are virtual.
//
// Input: one touch listener on the whole layer. Menu buttons (tags 11 to 13,
// 16, 17 in the menu of tag 10) act when a touch that began on them ends on
// them; the jump button (15) and the fly button (14) are driven by the touch
// handler itself. Keyboard shortcuts inject touches at getButtonCentre().

#include <array>
#include <string>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/core/LiveInstance.h"

class BaseHero;
class HudBar;

namespace eng {
class LabelBMFont;
class Touch;
}  // namespace eng

class InfiniteLayer : public eng::Layer, public LiveInstance<InfiniteLayer> {
public:
    // Child tags.
    static constexpr int kMenu = 10;
    static constexpr int kProp0 = 11;
    static constexpr int kProp1 = 12;
    static constexpr int kProp2 = 13;
    static constexpr int kFly = 14;
    static constexpr int kJump = 15;
    static constexpr int kSkill = 16;
    static constexpr int kPauseButton = 17;
    static constexpr int kEnergyBar = 18;
    static constexpr int kDial = 19;
    static constexpr int kPickupBar = 20;
    static constexpr int kScorePanel = 21;
    static constexpr int kScoreLabel = 22;
    static constexpr int kDistanceBar = 23;
    static constexpr int kBonusBar = 24;
    static constexpr int kStageLabel = 26;  ///< level mode's "关卡:%d-%d"

    static constexpr float kPickupMax = 420.f;
    static constexpr float kEnergyMax = 100.f;
    static constexpr float kFlyEnergy = 5.f;  ///< flight needs at least this
    static constexpr float kDialMax = 255.f;

    static InfiniteLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~InfiniteLayer() override;

    BaseHero* getHero() const { return hero; }
    void setHero(BaseHero* h) { hero = h; }
    int getJumpCount() const { return jumpCount; }
    void setJumpCount(int n) { jumpCount = n; }
    int getStCount() const { return stCount; }
    void setStCount(int n) { stCount = n; }
    int getLapCount() const { return lapCount; }

    // Lap distance (the distance bar's value).
    void setLuli(float d);
    float getLuLI() const;
    /// When the lap distance has reached MyTiledMap::juli: lap counter + 1,
    /// distance back to 0, true.
    bool isLuLi();
    // Pickup counter (the pickup bar's value, at most 420).
    void add_jd_xing();
    int get_jd_xing() const;
    /// The integer shown by the score label.
    int getSroce() const;

    // Energy.
    float get_tl() const;
    void sub_tl();
    void add_tl();
    void fly_sub_tl();
    /// Writes the energy as "%.2f" (the only store of the value).
    void set_tl(float value);

    // Skill dial.
    virtual void update_Add();
    void jinengControl(bool ready);
    float getDialValue() const;
    bool isSkillEnabled() const { return skillEnabled; }

    // Endless bonus countdown.
    void setCJLX();
    void clear_CJLX();
    void add_CJLX(float dt);

    /// The handler of every menu button (by its tag).
    void menu_jineng(eng::Ref* sender);
    virtual void menu_jineng(int tag);
    /// Spends loadout item `item` (item number - 1) through its icon.
    void sendDj(eng::Sprite* icon, int item);
    void closeSpeed(float dt);
    void notifi_update_score(eng::Ref* object);
    void pause_notification(eng::Ref* object);
    void showNum();
    void start(float dt);

    // Touch handling (public so tests and the keyboard path can drive it).
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    /// Centre of a button (tags 11 to 17) in the HUD's space (= screen space).
    eng::Vec2 getButtonCentre(int tag) const;
    eng::Sprite* getButton(int tag) const;
    int getCountdown() const { return countdown; }
    eng::Node* getPauseLayer() const { return pauseLayer; }
    HudBar* getBar(int tag) const;

    InfiniteLayer() = default;

protected:
    void buildBars();
    void buildScore();
    void buildButtons();
    void buildCountdown();
    eng::Sprite* addButton(int tag, const char* normal, const eng::Vec2& pos);
    /// The enabled, visible menu button under `p`, or 0.
    int menuButtonAt(const eng::Vec2& p) const;
    bool onButton(int tag, const eng::Vec2& p) const;
    eng::Node* menu() const { return getChildByTag(kMenu); }

    BaseHero* hero = nullptr;  ///< not owned (a child of the run scene)
    int jumpCount = 0;
    int stCount = 0;
    std::string flyFrame;
    std::string flyPressedFrame;
    eng::Sprite* flyButton = nullptr;
    eng::Vec2 touchPoint;
    eng::Node* pauseLayer = nullptr;
    int countdown = 3;
    std::array<eng::Sprite*, 3> countdownSprites{};
    eng::Node* energyLabel = nullptr;
    std::string energyText;  ///< mirrors the label's text (also without a font)
    int lapCount = 1;

    bool skillEnabled = false;
    int pressedButton = 0;  ///< menu button a touch began on (0 = none)
    void* touchListener = nullptr;
};
