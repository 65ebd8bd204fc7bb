#pragma once
// The tutorial run's HUD: the run HUD (InfiniteLayer: score, energy,
// distance bar, item bar, fly and jump buttons, skill gauge) that starts with
// no controls and brings them in one at a time.
//
// Each hint (the intro at the start, then the notifications "xsjump1",
// "xsjump2", "xsfei", "xsdj" and the skill hint `jn`) darkens the screen with
// an overlay (z-order 1000), pops a bubble with the hint's picture and lifts
// the one control it is about above the overlay, blinking. The run is paused
// by whoever showed the hint; using that control hides the overlay and the
// bubble and resumes it. The first tap only dismisses the intro.
//
// Blinking pulses a control's opacity: a control being shown is always
// touchable (a visibility blink would swallow every other tap).
//
// Touches (one listener on the layer): the skip button (tag 17, its own
// menu at z-order 10002) posts "jiesuan"; the item button (11) and the skill
// button (16) act when a touch that began on them ends on them; the fly (14)
// and jump (15) buttons act when a touch begins on them while they are shown.
//
// The fly lesson: after the "fei" hint cell the layer watches, every frame,
// the segment holding that cell; until the segment has scrolled far enough
// that the hero, at his resting place, is one body width past the far side of the
// chasm after the cell, letting go of the fly button pauses the run and
// brings the fly hint back. Where the lesson ends comes from the segment's
// ground cells (flyLessonEnd).

#include "engine/scene/Sprite.h"
#include "game/run/InfiniteLayer.h"

class MyTiledMap;

class XSYDLayer : public InfiniteLayer {
public:
    // Child tags besides the run HUD's.
    static constexpr int kHintPicture = 24;  ///< child of the bubble
    static constexpr int kTapPrompt = 25;
    static constexpr int kSkip = 17;  ///< in the skip menu

    // Drawing orders.
    static constexpr int kZOverlay = 1000;
    static constexpr int kZBubble = 1001;
    static constexpr int kZLifted = 10001;  ///< a control shown above the overlay
    static constexpr int kZLiftedTop = 10002;
    static constexpr int kZSkip = 10002;
    static constexpr int kZPutBack = 99;  ///< a control no longer taught

    static constexpr float kPopSeconds = 0.5f;    ///< the bubble scales in
    static constexpr float kBlinkSeconds = 1.5f;  ///< one pulse of a blinking control
    static constexpr float kSkillSeconds = 5.f;   ///< the magnet of the skill lesson
    static constexpr float kGaugeMax = 255.f;

    static XSYDLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~XSYDLayer() override;

    virtual int getTouchCount() const { return touchCount; }
    virtual void setTouchCount(int n) { touchCount = n; }
    virtual bool getAddJn() const { return addJn; }
    virtual void setAddJn(bool b) { addJn = b; }

    /// The distance bar's maximum (and the profile's lap length): px from the
    /// hero's start to the finish line.
    void setCourseLength(float px);

    // Hints (the notification handlers and the scene's calls).
    void jump1(eng::Ref* object = nullptr);
    void jump2(eng::Ref* object = nullptr);
    void fei(eng::Ref* object = nullptr);
    void dj(eng::Ref* object = nullptr);
    void jn();
    /// The end of the jump lesson: the jump button hidden and put back.
    void jump_close();
    /// The end of the fly lesson: the fly button hidden, the hero falls.
    void fei_close();
    /// The end hint; every control hidden.
    void guoGuan();

    /// Starts the fly lesson of the "fei" cell in `segment`.
    void startFlyLesson(MyTiledMap* segment);
    /// The segment x below which the fly lesson of the "fei" cell at
    /// `cellX` (segment space) in `segment` is over, for a hero held at
    /// `heroX` on the screen: the far side of the first gap in the ground
    /// after the cell, plus one hero width. No gap: the segment's end.
    static float flyLessonEnd(const MyTiledMap* segment, float cellX, float heroX);
    void flyWatch(float dt);

    // HUD rules that differ from the run's.
    void update_Add() override;
    void menu_jineng(int tag) override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // What the screen shows (tests and the bot read only these).
    bool isIntroPending() const { return introPending; }
    bool isFlyLesson() const { return flyLesson; }
    bool isFlyHeld() const { return flyHeld; }
    bool isOverlayShown() const;
    /// The control a shown hint lifts above the overlay (tags 11, 14, 15,
    /// 16), 0 for the intro (a tap anywhere), -1 when no hint waits for a touch.
    int awaitedControl() const;
    /// The frame name of the picture in the bubble ("" for the skill hint's file).
    const std::string& getHintPicture() const { return hintPicture; }
    eng::Sprite* getSkipButton() const { return skipButton; }
    eng::Node* getBubble() const { return bubble; }

    XSYDLayer() = default;

private:
    void buildTutorialChildren();
    /// Overlay shown, `picture` in the bubble (a frame name, or the skill
    /// hint's file when empty), the bubble pops.
    void showHint(const std::string& picture);
    void hideHint();
    void resumeRun();
    void dismissIntro();
    void blink(eng::Node* control);
    void stopBlink(eng::Node* control);
    void setControlShown(eng::Node* control, bool shown);
    /// The menu of the item, jump and skill buttons lifted to (or put back at) z.
    void liftMenu(int z);
    void liftFly(int z);
    void useItem();
    void useSkill();

    int touchCount = 0;
    bool addJn = false;
    bool introPending = true;
    bool flyLesson = false;
    bool flyHeld = false;
    bool skipPressed = false;

    eng::Sprite* overlay = nullptr;
    eng::Sprite* bubble = nullptr;
    eng::Sprite* hintSprite = nullptr;
    eng::Sprite* tapPrompt = nullptr;
    eng::Sprite* skipButton = nullptr;
    std::string hintPicture;
    MyTiledMap* lessonMap = nullptr;  ///< not owned (a segment of the scene)
    float lessonEnd = 0.f;
};
