#pragma once
// One stage of a chapter, and the two class-wide values that say what the
// next run plays.
//
// `isOn` and `level` belong to the stage; `Unlock_coin`, `state` and
// `first_on` are the chapter's values repeated in each of its stages.
// A new record is all 0.

class GkInfo {
public:
    /// Chapter of the next run: 0, 1, 2 = chapters one to three of level mode;
    /// -1, -2, -3 = endless mode with the theme of chapter one, two, three;
    /// 3 after login until a chapter is chosen. -1 at start. (RunState's field.)
    static int& currentDGk;
    /// Stage number within the chapter, from 1; -1 in endless mode. -1 at start.
    static int& currentXGK;

    int getUnlock_coin() const { return Unlock_coin; }
    void setUnlock_coin(int v) { Unlock_coin = v; }
    int getIsOn() const { return isOn; }
    void setIsOn(int v) { isOn = v; }
    int getLevel() const { return level; }
    void setLevel(int v) { level = v; }
    int getState() const { return state; }
    void setState(int v) { state = v; }
    int getFirst_on() const { return first_on; }
    void setFirst_on(int v) { first_on = v; }

private:
    int Unlock_coin = 0;  ///< the chapter's unlock price (diamonds)
    int isOn = 0;         ///< the stage is open
    int level = 0;        ///< stars grade of the stage
    int state = 0;        ///< the chapter's state
    int first_on = 0;     ///< the chapter's first-open value
};
