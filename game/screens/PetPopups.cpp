/*
 * Builds the pet list and the pet shop on an owner node and opens them later through their live
 * instances. The open functions keep no pointer of their own, so they work only after addTo has
 * succeeded.
 */
#include "game/screens/PetPopups.h"

#include "engine/actions/ActionTransform.h"
#include "engine/base/Log.h"
#include "game/screens/PetSelectLayer.h"
#include "game/screens/PetShopLayer.h"

namespace PetPopups {
namespace {
constexpr float kRescaleTime = 0.1f;
}  // namespace

bool addTo(eng::Node* owner, int listZ, int shopZ) {
    if (!owner) return false;
    PetSelectLayer* list = PetSelectLayer::create();
    PetShopLayer* shop = PetShopLayer::create();
    // Both pop-ups are made before either is added, so a failure leaves the owner without a
    // half-finished pair.
    if (!list || !shop) {
        eng::logWarning("PetPopups: the pet list or the pet shop could not be built");
        return false;
    }
    list->setPosition(0, 0);
    owner->addChild(list, listZ);
    shop->setPosition(0, 0);
    owner->addChild(shop, shopZ);
    return true;
}

bool openList() {
    PetSelectLayer* list = PetSelectLayer::MyThis;
    if (!list) return false;
    // The scale is run on each opening, so a list left at another size returns to full size while
    // startTouch already opens it.
    list->runAction(eng::ScaleTo::create(kRescaleTime, 1.f));
    list->startTouch();
    return true;
}

bool openShop() {
    PetShopLayer* shop = PetShopLayer::MyThis;
    if (!shop) return false;
    shop->startTouch();
    return true;
}

}  // namespace PetPopups
