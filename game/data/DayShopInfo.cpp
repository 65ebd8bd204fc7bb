/*
 * Turns a reward's good id into an image name; ids up to 10, negative ones included, go through
 * ShopInfo's range check.
 */
#include "game/data/DayShopInfo.h"

#include "game/data/ShopInfo.h"

int DayShopInfo::day_isGet = 0;

std::string DayShopInfo::getGoodIdforImagePath(const int& id) {
    if (id <= 10) return ShopInfo::getValue(id);
    if (id == kGoldId) return "glod1.png";
    if (id == kDiamondId) return "zs.png";
    return std::string();
}
