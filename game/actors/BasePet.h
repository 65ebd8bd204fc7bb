#pragma once
// The pet that trails the hero and uses its skill on the run scene's timer.
//
// All kinds share the armature "chongwu1" and differ by the animation they
// play and by their skill (jineng, dispatched on `type`, 0 to 13):
//   posting a power-up ("cwct" 8, "hudun" 11 and 30 % of 5's firings,
//   "bianda" 12, "jiasudu" 13), arming an errand of the run scene
//   ("jinlaoban" 1, 2, 6, 10; "zhandouji" 4), or nothing (0, 3, 7, 9).
// The run scene times the skill (never for 0, 3 and 7), moves a following
// pet (genSui) after the hero and runs the errands.

#include <string>

#include "engine/armature/Armature.h"

namespace eng {
class Sprite;
}

class BasePet : public eng::Armature {
public:
    static constexpr int kKindCount = 14;

    ~BasePet() override;
    bool init() override;
    bool init(const std::string& name) override;
    bool init(const std::string& name, eng::Bone* parentBone) override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual eng::Sprite* getTxSp() const { return txSp; }
    virtual void setTxSp(eng::Sprite* s) { txSp = s; }
    virtual bool getGenSui() const { return genSui; }
    virtual void setGenSui(bool v) { genSui = v; }
    /// The skill of the kind.
    virtual void jineng();

    /// The errand is over: follow the hero again.
    void cwControl();
    /// The win: shrink to 1 % over 4 s.
    void shengli();
    /// Does nothing.
    void move(int, int) {}

    // Skill operations by kind.
    void adai() {}
    void tanlangui();
    void bingbing();
    void zhenshizhiyan() {}
    void zhantouji();
    /// r = 0..9 from the run's random source; r <= 2 gives a shield.
    void fengyan();
    void jinlaoban();
    void fengzhongyun() {}
    void zhuanzhuan();
    void sishen() {}
    void xunmengdie();
    void siyechong();
    void youhun();
    void feiji();

    /// Plays the animation of `kind` (ignored outside 0 to 13).
    void playKind(int kind);
    const std::string& getPlaying() const { return playing; }

    BasePet() = default;

private:
    int type = 0;
    eng::Sprite* txSp = nullptr;  ///< not used by the run
    bool genSui = true;
    std::string playing;
};
