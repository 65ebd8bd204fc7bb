/*
 * Creates props in two ways: a type with a fixed picture gets that picture and 50 points, while
 * other types go through a random star or coin whose points follow from the picture drawn. Both
 * ways store the picture as yuanImage and end in create, which stamps the type.
 */
#include "game/actors/PropFactory.h"

#include "engine/base/Log.h"
#include "game/actors/ActorAssets.h"
#include "game/core/GameRandom.h"

const char* PropFactory::imageForType(int type) {
    switch (type) {
        case BaseProp::kMagnet:
            return ActorAssets::kMagnet;
        case BaseProp::kShield:
            return ActorAssets::kShield;
        case BaseProp::kSpinach:
            return ActorAssets::kSpinach;
        case BaseProp::kGrow:
            return ActorAssets::kGrow;
        case BaseProp::kBanana:
            return ActorAssets::kBanana;
        case BaseProp::kThorn:
            return ActorAssets::kThorn;
        case BaseProp::kBucket:
            return ActorAssets::kBucket;
        default:
            return nullptr;
    }
}

// Of the ten draws, 0-1 and 2-3 give the silver pictures, 7-9 the gold star, and the remaining 4-6
// fall through to the gold coin.
const char* PropFactory::starImageForDraw(int r) {
    if (r <= 1) return ActorAssets::kSilverStar;
    if (r <= 3) return ActorAssets::kSilverCoin;
    if (r >= 7) return ActorAssets::kGoldStar;
    return ActorAssets::kGoldCoin;
}

int PropFactory::starScoreForImage(const std::string& image) {
    if (image == ActorAssets::kSilverStar) return 22;
    if (image == ActorAssets::kSilverCoin) return 27;
    if (image == ActorAssets::kGoldCoin) return 69;
    return 41;
}

BaseProp* PropFactory::createStar() {
    const char* image = starImageForDraw(GameRandom::next(0, 9));
    BaseProp* p = BaseProp::createWithSpriteFrameName(image);
    if (!p) return nullptr;
    p->setYuanImage(image);
    p->setScore(starScoreForImage(image));
    return p;
}

BaseProp* PropFactory::create(int type) {
    BaseProp* p = nullptr;
    if (const char* image = imageForType(type)) {
        p = BaseProp::createWithSpriteFrameName(image);
        if (p) {
            p->setYuanImage(image);
            p->setScore(50);
        }
    } else {
        // Uses up one GameRandom draw, unlike the fixed pictures.
        p = createStar();
    }
    if (!p) {
        eng::logWarning("PropFactory: no picture for prop type %d", type);
        return nullptr;
    }
    // The requested number is kept even when it is unknown: type 99 gives a star whose type is 99.
    p->setType(type);
    p->setYuanType(type);
    return p;
}
