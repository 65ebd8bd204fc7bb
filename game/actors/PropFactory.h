#pragma once
// Builds props by type: power-ups and items from their atlas frame (50
// points), everything else a random coin or star.

#include "game/actors/BaseProp.h"

class PropFactory {
public:
    /// A new autoreleased prop with type and yuanType = `type`; null only when
    /// the atlas frame is missing.
    static BaseProp* create(int type);
    /// A coin or star by one draw r of 0..9: r <= 1 silver star (22), r <= 3
    /// silver coin (27), r >= 7 gold star (41), else gold coin (69).
    static BaseProp* createStar();
    /// The image and points of a coin/star draw r (0 to 9).
    static const char* starImageForDraw(int r);
    /// Points of a coin or star picture: yinxing 22, yinbi 27, jinbi 69, others 41.
    static int starScoreForImage(const std::string& image);
    /// The picture of a power-up or item type, or null for coins, stars and
    /// unknown types.
    static const char* imageForType(int type);
};
