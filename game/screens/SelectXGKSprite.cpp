/*
 * Builds a stage button whose lock, three stars and number are created hidden and then shown or
 * restyled by showXing, setGKName and setLock. The stars are kept by tag rather than by pointer,
 * so showXing finds them again through getStar.
 */
#include "game/screens/SelectXGKSprite.h"

#include <algorithm>
#include <string>

#include "engine/scene/Sprite.h"
#include "game/screens/LevelRoleAssets.h"
#include "game/screens/ScreenWidgets.h"

SelectXGKSprite* SelectXGKSprite::create(eng::MenuItem::Callback callback) {
    auto* item = new SelectXGKSprite();
    if (item->initStage(std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool SelectXGKSprite::initStage(eng::MenuItem::Callback callback) {
    using namespace LevelRoleAssets;
    // Each state gets its own image, since a node can have only one parent.
    if (!initWithNormalSprite(ScreenWidgets::image(kStageButton),
                              ScreenWidgets::image(kStageButton),
                              ScreenWidgets::image(kStageButton), std::move(callback)))
        return false;
    const eng::Size s = getContentSize();
    lockSprite = ScreenWidgets::image(kStageLock);
    lockSprite->setPosition(s.width / 2, s.height / 2);
    lockSprite->setVisible(false);
    addChild(lockSprite, kLockZ);
    for (int i = 0; i < kStars; ++i) {
        eng::Sprite* star = ScreenWidgets::image(kStar);
        star->setVisible(false);
        addChild(star, 1, kFirstStarTag + i);
    }
    nameLabel = ScreenWidgets::digits("", kStageFont, kStageFontW, kStageFontH);
    nameLabel->setAnchorPoint({0.5f, 0.5f});
    nameLabel->setPosition(s.width / 2, s.height / 2 + 25);
    nameLabel->setVisible(false);
    addChild(nameLabel, kLabelZ);
    return true;
}

// Null when no sprite child carries the tag; showXing skips such a slot.
eng::Sprite* SelectXGKSprite::getStar(int i) const {
    return dynamic_cast<eng::Sprite*>(getChildByTag(kFirstStarTag + i));
}

void SelectXGKSprite::showXing(int n) {
    // Counts out of range are clamped: 5 becomes 3, and -1 becomes 0, which dims all slots.
    xingNum = std::clamp(n, 0, kStars);
    for (int i = 0; i < kStars; ++i) {
        eng::Sprite* star = getStar(i);
        if (!star) continue;
        const bool earned = i < xingNum;
        star->setVisible(true);
        star->setColor(earned ? eng::Color3B::WHITE : kEmptyStarTint);
        star->setOpacity(earned ? 255 : kEmptyStarOpacity);
    }
}

void SelectXGKSprite::setGKName(int n) {
    number = n;
    ScreenWidgets::setText(nameLabel, std::to_string(n));
    nameLabel->setVisible(true);
}

// Only the flag and the picture change; the item isn't disabled, so whoever handles the click has
// to ask isLock.
void SelectXGKSprite::setLock(bool on) {
    locked = on;
    lockSprite->setVisible(on);
}
