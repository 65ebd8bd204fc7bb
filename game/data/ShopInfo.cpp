/*
 * Looks up the picture of a good by its index, from 0 to kImageCount - 1.
 */
#include "game/data/ShopInfo.h"

#include "engine/base/Log.h"

namespace {
// The position is the good's index, so order matters; 6 and 7 share a picture, as do 8 and 9.
constexpr const char* kGoodImages[ShopInfo::kImageCount] = {
    "tu_43.png",    "dun2.png",     "shuitong.png", "xiangjiao2.png", "canger2.png", "bocai1.png",
    "img1_btn.png", "img1_btn.png", "img2_btn.png", "img2_btn.png",   "tu_35.png"};
}

std::string ShopInfo::getValue(int index) {
    if (index < 0 || index >= kImageCount) {
        eng::logWarning("ShopInfo::getValue(): no image for good index %d", index);
        return std::string();
    }
    return kGoodImages[index];
}
