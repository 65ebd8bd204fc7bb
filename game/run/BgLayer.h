#pragma once
// The run's parallax background: a fixed sky and up to four pairs of
// pictures scrolling left at fixed fractions of the background speed and
// wrapping around; in endless mode a bonus-stretch pair that replaces the
// normal background by a fade. Starts the theme's music.
//
// Pictures: anchor at the lower-left corner, stretched to twice their width
// (scale x 2). Pair member i stands at x = i * stretched width. Tags: 10 sky;
// 0/1, 2/3, 4/5, 6/7 the layers; 8/9 the bonus pair (endless only).

#include "engine/scene/Scene.h"

class BgLayer : public eng::Layer {
public:
    enum BgType { kTheme1 = 1000, kTheme2 = 1001, kTheme3 = 1002 };

    static constexpr int kSkyTag = 10;
    static constexpr int kBonusTagA = 8;
    static constexpr int kBonusTagB = 9;

    static BgLayer* create();
    bool init() override;

    int getType() const { return type; }
    void setType(int t) { type = t; }
    bool getQHMaps() const { return qhMaps; }

    /// Builds theme 1000, 1001 or 1002 and starts its music; other values build nothing.
    void initGK(int bgType);
    void initGk1();
    void initGk2();
    void initGk3();

    /// Scrolls every pair by background speed x dt x its factor and wraps it
    /// (nothing while the run is paused).
    void moveBg(float dt);
    /// Switches to (true) or from (false) the bonus background by a fade.
    void setQHMaps(bool flag);

    /// (scale x * width, height * scale y).
    static eng::Size getSize(eng::Node* node);
    static void setScaleWidth(eng::Node* node, float scale);

    // Fade steps (run every 0.05 s by update_qh).
    void blackBg(bool black);
    void wCjBg(bool shown);
    void qhBg(bool toBonus);
    static void add0(eng::Node* node);
    static void subO(eng::Node* node);
    void update_qh(float dt);

    BgLayer() = default;

private:
    /// Adds the pair (tags a, a + 1) of `file` at order z and height y.
    void addPair(const char* file, int tagA, int z, float y);
    /// Adds one stretched picture; returns it (null when the file is missing).
    eng::Node* addPicture(const char* file, int tag, int z, float x, float y);
    void buildTheme(int index);
    void movePair(int tagA, float distance, float overlap);

    int type = 0;
    bool qhMaps = true;
};
