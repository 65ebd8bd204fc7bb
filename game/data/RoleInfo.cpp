/*
 * Grows a role's bonuses with its level: setInitProty() computes them afresh, setCurrentLevl()
 * adds to what is there, and the percentages are worked out on each call.
 */
#include "game/data/RoleInfo.h"

std::atomic<int> RoleInfo::currentRole{0};

void RoleInfo::setCurrentLevl(int n) {
    switch (currentLevl % 4) {
        case 1:
            citie += 0.2f;
            break;
        case 2:
            cnl += 5;
            break;
        case 3:
            jbbj += 5;
            break;
        case 0:
            chongci += 0.2f;
            break;
        default:  // negative levels: no bonus
            break;
    }
    currentLevl += n;
}

void RoleInfo::setInitProty() {
    const int level = currentLevl;
    // c goes up by one every four levels: levels 1 to 4 give 1 and level 5 gives 2, so cnl is 15
    // there.
    const int c = ((level + 3) - ((level - 1) % 4)) / 4;
    citie = static_cast<float>(c) * 0.2f + 2.2f;
    cnl = 5 * (c + 1);
    jbbj = cnl;
    chongci = static_cast<float>((level - 1) / 4) * 0.2f + 2.2f;
}

int RoleInfo::getDeFenAdd() const {
    return currentLevl < 2 ? 0 : currentLevl / 2;
}

int RoleInfo::getMoneyAdd() const {
    return getDeFenAdd() + currentLevl % 2;
}

// Only odd levels gain here: level 5 has 2, level 6 has 3.
int RoleInfo::getNextLevelDeFenAdd() const {
    return currentLevl % 2 != 0 ? getDeFenAdd() + 1 : getDeFenAdd();
}

int RoleInfo::getNextLevelMoneyAdd() const {
    return currentLevl % 2 == 0 ? getMoneyAdd() + 1 : getMoneyAdd();
}
