#pragma once
// One role (hero) of the profile: its level and the four bonuses that grow
// with it. Plain value, copied freely.

#include <atomic>

class RoleInfo {
public:
    int getCurrentLevl() const { return currentLevl; }
    /// The level-up step: applies one level's bonus by the level before the
    /// change (level mod 4: 1 -> citie +0.2, 2 -> cnl +5, 3 -> jbbj +5,
    /// 0 -> chongci +0.2), then adds `n` to the level.
    void setCurrentLevl(int n);
    /// Plain write of the level, as the server reports it (no bonus step;
    /// callers follow it with setInitProty).
    void setServerLevel(int level) { currentLevl = level; }
    float getCitie() const { return citie; }
    void setCitie(float v) { citie = v; }
    int getCnl() const { return cnl; }
    void setCnl(int v) { cnl = v; }
    int getJbbj() const { return jbbj; }
    void setJbbj(int v) { jbbj = v; }
    float getChongci() const { return chongci; }
    void setChongci(float v) { chongci = v; }
    int getRole_ID() const { return role_ID; }
    void setRole_ID(int v) { role_ID = v; }

    /// The role chosen for runs, 1 to 3 (0 before login). Read by request
    /// worker threads, hence atomic.
    static int getCurrentRole() { return currentRole.load(); }
    static void setCurrentRole(int role) { currentRole.store(role); }

    /// Derives all four bonuses from the level L (integer arithmetic rounding
    /// toward zero, float parts in single precision):
    /// c = ((L + 3) - ((L - 1) mod 4)) / 4; citie = c * 0.2 + 2.2;
    /// cnl = jbbj = 5 * (c + 1); chongci = ((L - 1) / 4) * 0.2 + 2.2.
    void setInitProty();

    /// Score bonus in percent: 0 below level 2, else level / 2.
    int getDeFenAdd() const;
    /// Gold bonus in percent: getDeFenAdd() + level mod 2.
    int getMoneyAdd() const;
    /// The score bonus of the next level.
    int getNextLevelDeFenAdd() const;
    /// The gold bonus of the next level.
    int getNextLevelMoneyAdd() const;

    static std::atomic<int> currentRole;

private:
    int currentLevl = 0;
    float citie = 2.2f;    ///< magnet bonus: the magnet lasts citie + 4 s
    int cnl = 5;           ///< energy recovery bonus (percent)
    int jbbj = 5;          ///< gold crit bonus (shown on the role screen)
    float chongci = 2.2f;  ///< sprint bonus: the sprint lasts chongci + 4 s
    int role_ID = 0;       ///< 1 to 3; set from the server's role list
};
