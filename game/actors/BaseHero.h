#pragma once
// The hero the player steers through a run.
//
// The hero sprite ("collider.png", 85 x 85) is the collision box; the role
// armature and the effect armature "texiao1" are its children, centred.
// Position = the box's centre, in the run scene's space.
//
// Physics is per tick (1/60 s), from GameGlobal: heroFallSpeed (px/tick, up
// positive) and gravity (px/tick^2); heroTransfromSpeedX (px/tick) is set by
// the run scene every tick. Only the push-back against a wall uses the
// elapsed time (the run speed in px/s).
//
// States (HeroState) run as a small state machine: the operation of the
// current state runs every tick; when the state differs from preState its
// entry actions run instead (once) and no movement happens that tick.

#include <string>

#include "engine/scene/Sprite.h"

class BaseProp;
class MyTiledMap;

class BaseHero : public eng::Sprite {
public:
    enum HeroState {
        kJump1 = 10000,
        kJump2 = 10001,
        kFly = 10002,  ///< jump3: flight
        kRun = 10003,
        kLuoDi = 10004,
        kJiangLuo = 10005,  ///< falling
        kJiNeng = 10006,    ///< skill
        kDaoJu = 10009,     ///< throwing an item
        kYuanDi = 10010,
    };

    /// Default box size every caller passes to the geometry below.
    static constexpr float kBox = 85.f;

    /// Sprite from `file`, then initUI (state 10005, per-tick update).
    bool initWithFile(const std::string& file);
    /// State 10005 and the per-tick update.
    void initUI();
    /// Installs the role armature (not added as a child here) and creates the
    /// effect armature at z-order 100, both centred in the box.
    void setHero(eng::Node* armature);

    void update(float dt) override;
    /// The state dispatch (nothing while an item is being thrown).
    void testState();
    /// True in 10000, 10001, 10002 and 10009.
    bool isJump1_jump2_jump3() const;

    virtual eng::Node* getRole() const { return role; }
    virtual void setRole(eng::Node* r) { role = r; }
    virtual int getCurrentState() const { return currentState; }
    virtual void setCurrentState(int s) { currentState = s; }
    virtual int getPreState() const { return preState; }
    virtual void setPreState(int s) { preState = s; }
    virtual eng::Node* getTeXiao() const { return teXiao; }
    virtual void setTeXiao(eng::Node* t) { teXiao = t; }
    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual bool getIsRun() const { return isRun; }
    virtual void setIsRun(bool v) { isRun = v; }
    virtual void onFrameEvent(const std::string& event);
    virtual void jump1();
    virtual void jump2();
    virtual void jump3();
    virtual void run();
    virtual void luodi();
    virtual void jiangluo();
    virtual void jineng() {}
    virtual void stop();
    /// The revive. It takes the place of the node's own resume(): nothing
    /// pauses the hero as a node (the run's pause flag stops it instead).
    void resume() override;
    virtual void daoju();
    virtual void yuandi();
    virtual void close_jineng() {}
    virtual bool getAddSpeed() const { return addSpeed; }
    virtual void setAddSpeed(bool v) { addSpeed = v; }
    virtual bool getHuDun() const { return huDun; }
    virtual void setHuDun(bool v) { huDun = v; }
    virtual bool getCiTie() const { return ciTie; }
    virtual void setCiTie(bool v) { ciTie = v; }
    virtual bool getBianDa() const { return bianDa; }
    virtual void setBianDa(bool v) { bianDa = v; }
    virtual bool getSiWang() const { return siWang; }
    virtual void setSiWang(bool v) { siWang = v; }
    virtual bool getRightColliderCell() const { return rightColliderCell; }
    virtual void setRightColliderCell(bool v) { rightColliderCell = v; }
    virtual bool getSubSpeed() const { return subSpeed; }
    virtual void setSubSpeed(bool v) { subSpeed = v; }
    virtual bool getIsJiNeng() const { return isJiNeng; }
    virtual void setIsJiNeng(bool v) { isJiNeng = v; }
    /// The jump-grace assist: ticks a hero who ran off an edge keeps his
    /// height before he falls (0 = none, the default).
    void setEdgeGraceTicks(int ticks) { edgeGraceTicks = ticks; }
    int getEdgeGraceLeft() const { return edgeGraceLeft; }
    virtual bool getIsResume() const { return isResume; }
    virtual void setIsResume(bool v) { isResume = v; }
    virtual bool getDJC() const { return DJC; }
    virtual void setDJC(bool v) { DJC = v; }

    // Geometry (w and h are always 85): W x H = (w * scaleX, h * scaleY).
    eng::Size getSize(float w = kBox, float h = kBox) const;
    /// Whole body: (x - W/2, y - H/2, W, H).
    eng::Rect getRect(float w = kBox, float h = kBox) const;
    /// Feet: (x, y - H/5, W - 30, 40).
    eng::Rect getButtomRect(float w = kBox, float h = kBox) const;
    /// Head: (x + W/4, y + H/4, W - W/1.5, H - H/4).
    eng::Rect getTopRect(float w = kBox, float h = kBox) const;

    // Power-ups; the "on" operations do nothing when already on.
    void hudun();
    void close_hudun();
    void citie();
    void close_citie();
    /// Sprint: flight at mid-screen, bobbing 100 px up and back every 0.8 s.
    void bocai();
    void close_bocai();
    /// Grow to 1.5 (and up 50 px) over 0.2 s.
    void jisu();
    void close_jisu();
    /// Win: flies off to (1500, h/2) in 2.5 s, shrinking to 1 % over 4 s.
    void shengli();

    /// Throws `prop`: the throw animation; the item leaves the hand on the
    /// "diudaoju" frame event. Set DJC first for an item-bar item.
    void diuDJ(BaseProp* prop);
    /// One falling step of a dead hero (speed - gravity, then y + speed).
    void stopXiangJiang();
    /// End of the revive protection.
    void update_resume(float dt);

    /// The segment the hero is over (written by the run scene; not owned).
    MyTiledMap* currentMap = nullptr;
    BaseProp* getThrowProp() const { return throwProp; }
    bool getIsDiuDaoJu() const { return isDiuDaoJu; }

    BaseHero();
    ~BaseHero() override;

protected:
    /// True (and preState updated) when the current state has just been entered.
    bool enterState();
    /// Plays an animation on the role / effect armature.
    void playRole(const char* animation);
    void playEffect(const char* animation);
    /// The effect matching the magnet and shield flags (idle when neither).
    void playIdleEffect();
    static void playSound(const char* name);

private:
    eng::Node* role = nullptr;  ///< child
    int currentState = 0;
    int preState = 0;
    int edgeGraceTicks = 0;
    int edgeGraceLeft = 0;
    eng::Node* teXiao = nullptr;  ///< child
    int type = 0;
    bool isRun = false;
    bool addSpeed = false;
    bool huDun = false;
    bool ciTie = false;
    bool bianDa = false;
    bool siWang = false;
    bool rightColliderCell = false;
    bool subSpeed = false;
    bool isJiNeng = false;
    bool isResume = false;
    bool DJC = false;
    BaseProp* throwProp = nullptr;  ///< not owned
    bool isDiuDaoJu = false;
};
