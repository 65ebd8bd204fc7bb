/*
 * Turns a ring of linked cards one step left or right and keeps each card's lock picture in step
 * with its flag. A turn checks the links, passes the Check flag to the neighbour that becomes the
 * middle, collects each card's new resting place, starts the moves and last stores the new places.
 * StartPoint is the shared state a turn reads, so shifts made by left_reg don't disturb it.
 */
#include "game/screens/SelectGKSprite.h"

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/ScreenWidgets.h"

// The returned card is autoreleased, so the caller must add it to a parent or retain it. A card
// that failed to initialise is deleted directly.
SelectGKSprite* SelectGKSprite::create(const std::string& frame) {
    auto* card = new SelectGKSprite();
    if (card->initCard(frame)) {
        card->autorelease();
        return card;
    }
    delete card;
    return nullptr;
}

bool SelectGKSprite::initCard(const std::string& frame) {
    bool ok = false;
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame))
        ok = initWithSpriteFrame(f);
    if (!ok) {
        // Missing content keeps the carousel working with an empty card.
        eng::Sprite* picture = ScreenWidgets::image(frame);
        ok = picture->getSpriteFrame() ? initWithSpriteFrame(picture->getSpriteFrame()) : init();
    }
    if (!ok) return false;
    lockSprite = ScreenWidgets::image(LevelRoleAssets::kCardLock);
    lockSprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    lockSprite->setVisible(false);
    addChild(lockSprite, 1);
    return true;
}

void SelectGKSprite::setLock(bool on) {
    locked = on;
    if (lockSprite) lockSprite->setVisible(on);
}

// One loop walks both ways and tests the links before each step. With length 4 in a closed ring of
// four, both walks end back at this card.
bool SelectGKSprite::linked(int length) const {
    const SelectGKSprite* right = this;
    const SelectGKSprite* left = this;
    for (int k = 0; k < length; ++k) {
        if (!right || !left || !right->NextSprite || !left->preSprite) return false;
        right = right->NextSprite;
        left = left->preSprite;
    }
    return true;
}

void SelectGKSprite::moveTo(const eng::Vec2& target, float scale, float d) {
    // A turn may come while the last one still slides, and the old move would pull against the new
    // one. Targets are absolute, so the card may start from anywhere.
    stopAllActions();
    if (d <= 0.f) {
        setPosition(target);
        setScale(scale);
        return;
    }
    runAction(eng::Spawn::create(eng::MoveTo::create(d, target), eng::ScaleTo::create(d, scale),
                                 nullptr));
}

void SelectGKSprite::left_crile(int length, bool immediate) {
    if (!linked(length)) {
        eng::logWarning(
            "SelectGKSprite::left_crile(int length) if(!next || !pre) NullException :31 ");
        return;
    }
    const float d = immediate ? 0.f : kMoveTime;
    const float w = eng::Director::getInstance()->getWinSize().width;
    setCheck(false);
    NextSprite->setCheck(true);
    // Card k walks leftwards from here; each takes its left neighbour's
    // resting place. Card 1 leaves the left edge for the far right, so it
    // jumps off screen first instead of sliding across; card 3 (the right
    // neighbour) becomes the large middle card.
    std::vector<SelectGKSprite*> walk;
    SelectGKSprite* card = this;
    for (int k = 0; k < length; ++k, card = card->preSprite) walk.push_back(card);
    // Targets are copied before any StartPoint changes: card 3's left neighbour is card 0, and
    // updating in place would give it card 0's new place instead of the middle.
    std::vector<eng::Vec2> targets;
    for (SelectGKSprite* c : walk) targets.push_back(c->preSprite->StartPoint);
    for (int k = 0; k < length; ++k) {
        SelectGKSprite* c = walk[static_cast<size_t>(k)];
        if (k == 1) c->setPositionX(1.5f * w);
        c->moveTo(targets[static_cast<size_t>(k)], k == 3 ? kLarge : kSmall, d);
    }
    // Resting places change at once, not when the slide ends, so a turn begun within kMoveTime
    // still reads the right slots.
    for (int k = 0; k < length; ++k) {
        SelectGKSprite* c = walk[static_cast<size_t>(k)];
        c->StartPoint = targets[static_cast<size_t>(k)];
        c->CurrentPoint = c->StartPoint;
    }
}

void SelectGKSprite::right_crile(int length, bool immediate) {
    if (!linked(length)) {
        eng::logWarning(
            "SelectGKSprite::left_crile(int length) if(!next || !pre) NullException :31 ");
        return;
    }
    const float d = immediate ? 0.f : kMoveTime;
    setCheck(false);
    preSprite->setCheck(true);
    // The mirror: card k walks rightwards and takes its right neighbour's
    // place; card 2 goes from off screen right to the left edge, so it jumps
    // to -300 first; card 3 (the left neighbour) becomes the middle card.
    std::vector<SelectGKSprite*> walk;
    SelectGKSprite* card = this;
    for (int k = 0; k < length; ++k, card = card->NextSprite) walk.push_back(card);
    // With the middle at x = 400 and its neighbours at 100 and 700, card 0 gets 700 and card 3
    // gets 400.
    std::vector<eng::Vec2> targets;
    for (SelectGKSprite* c : walk) targets.push_back(c->NextSprite->StartPoint);
    for (int k = 0; k < length; ++k) {
        SelectGKSprite* c = walk[static_cast<size_t>(k)];
        if (k == 2) c->setPositionX(-300.f);
        c->moveTo(targets[static_cast<size_t>(k)], k == 3 ? kLarge : kSmall, d);
    }
    for (int k = 0; k < length; ++k) {
        SelectGKSprite* c = walk[static_cast<size_t>(k)];
        c->StartPoint = targets[static_cast<size_t>(k)];
        c->CurrentPoint = c->StartPoint;
    }
}

// A relative move that leaves StartPoint alone, so the next turn still ends at the stored places.
// The null test lets an open chain end early.
void SelectGKSprite::left_reg(float dx, int length) {
    SelectGKSprite* card = this;
    for (int k = 0; k < length && card; ++k, card = card->NextSprite)
        card->runAction(eng::MoveBy::create(kRegTime, eng::Vec2(-dx, 0)));
}
