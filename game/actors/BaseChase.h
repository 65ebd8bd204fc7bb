#pragma once
// The chaser that runs behind the hero and ends the run if it catches him.
//
// A skeletal armature living in the run scene's space: it moves across the
// screen by its own speedX (px/tick) while the map scrolls under it, so the
// map does not carry it. Vertical motion is per tick: speedY px/tick (up
// positive), gravity `grarvig` px/tick^2.
//
// States (1000 to 1012) run like the hero's: qhState() runs the operation of
// currentState; when currentState differs from preState the operation copies
// it and runs the entry (animation, speeds) with no motion that tick,
// otherwise it runs the per-tick step. The run scene sets the state from the
// ground cells, the marker cells and the items thrown at it (GameScene's
// collision rules); the chaser itself goes 1001 -> 1002 -> 1004 (its jump is
// always a double jump), falls 1 s after a flight marker, and respawns at
// (-50, 300) in state 1004 when it leaves the screen on the left or bottom.
//
// Frame events: "huadao1" throws it back (speedX -2.05), "huadao2" makes it
// fall (1004). The notification "bianyang" turns it into a sheep (1011).

#include <string>

#include "engine/armature/Armature.h"

class BaseChase : public eng::Armature {
public:
    enum ChaseType { kTuFei = 10001, kDouBi = 10002, kChaZiMo = 10003 };
    enum ChaseState {
        kRun = 1000,
        kJump1 = 1001,
        kJump2 = 1002,
        kJump3 = 1003,  ///< flight
        kJiangLuo = 1004,
        kLuoDi = 1005,      ///< falling with the bucket on the head
        kCanGer = 1006,     ///< knocked down by a thorn burr
        kXiangJiao = 1007,  ///< skidding on a banana
        kShuiTong1 = 1008,  ///< bucket on the head
        kShuiTong2 = 1009,
        kNull = 1010,
        kYang = 1011,       ///< sheep
        kYangLuoDi = 1012,  ///< falling sheep
    };

    static constexpr float kBox = 85.f;
    static constexpr float kRespawnX = -50.f;
    static constexpr float kRespawnY = 300.f;
    static constexpr float kRespawnSpeedX = 0.15f;  ///< px/tick after a respawn
    static constexpr float kLeftLimit = -100.f;
    static constexpr float kBottomLimit = -50.f;

    ~BaseChase() override;
    bool init() override;
    /// The armature by name, then initChase().
    bool init(const std::string& name) override;
    bool init(const std::string& name, eng::Bone* parentBone) override;
    void onEnter() override;
    void onExit() override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual int getYuanType() const { return yuanType; }
    virtual void setYuanType(int t) { yuanType = t; }
    /// (85 x scaleX, 85 x scaleY).
    virtual eng::Size getSize() const;
    /// getSize centred on the chaser's position.
    virtual eng::Rect getRect() const;
    /// type = yuanType = 10001, "run", state 1000, the frame-event handler.
    virtual void initChase();
    virtual int getCurrentState() const { return currentState; }
    virtual void setCurrentState(int s) { currentState = s; }
    virtual int getPreState() const { return preState; }
    virtual void setPreState(int s) { preState = s; }
    virtual float getGrarvig() const { return grarvig; }
    virtual void setGrarvig(float g) { grarvig = g; }
    virtual float getSpeedY() const { return speedY; }
    virtual void setSpeedY(float v) { speedY = v; }
    virtual float getSpeedX() const { return speedX; }
    virtual void setSpeedX(float v) { speedX = v; }
    virtual void run();
    virtual void jump1();
    virtual void jump2();
    virtual void jump3();
    virtual void jiangluo();
    virtual void luodi();
    virtual void canger();
    virtual void xiangjiao();
    virtual void shuitong1();
    virtual void shuitong2();
    virtual void Null();
    virtual void yang();
    virtual void yang_luodi();
    virtual bool getIsSt() const { return isSt; }
    virtual void setIsSt(bool v) { isSt = v; }

    /// The per-tick update: nothing while the run is paused or the chaser is
    /// hidden; otherwise the state's operation, then x += speedX, then the
    /// respawn test.
    void qhState();
    /// True in 1001, 1002, 1003, 1006, 1007 and 1008: the ground test leaves
    /// such a chaser alone.
    bool isJump() const;
    /// After 1.0 s, state 1004 (once: nothing while one is pending).
    void call_JiangLuo();
    void onFrameEvent(const std::string& event);
    /// "bianyang": state 1011, speedX -0.4, and the sheep shows at once.
    void bianYang(eng::Ref* object);
    bool getFallPending() const { return fallPending; }
    /// The animation last started ("" before any).
    const std::string& getPlaying() const { return playing; }

    BaseChase() = default;

protected:
    /// True (and preState updated) when the current state was just entered.
    bool enterState();
    void play(const char* animation);
    /// speedY -= gravity; y += speedY.
    void fallStep();
    void update_SpeedX();
    void update_testPoint();

private:
    int type = 0;
    int yuanType = 0;
    int currentState = 0;
    int preState = 0;
    float grarvig = 0.8f;
    float speedY = 10.f;
    float speedX = 0.05f;
    bool isSt = false;
    bool fallPending = false;
    std::string playing;
};
