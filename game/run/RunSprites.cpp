/*
 * Finds a picture by name, first among the loaded atlas frames and then as a file, and otherwise
 * gives an empty sprite of the requested size.
 */
#include "game/run/RunSprites.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/resources/FileUtils.h"

namespace RunSprites {
namespace {
eng::Sprite* standIn(const eng::Size& size) {
    // Can still be null when the engine cannot create a sprite, hence the test before sizing it.
    eng::Sprite* s = eng::Sprite::create();
    if (s) s->setContentSize(size);
    return s;
}
}  // namespace

eng::Sprite* frame(const std::string& name, const eng::Size& fallback) {
    if (eng::SpriteFrameCache::getInstance()->findSpriteFrame(name))
        return eng::Sprite::createWithSpriteFrameName(name);
    // Some pictures are plain files under the search paths.
    if (eng::FileUtils::getInstance()->isFileExist(name))
        if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    return standIn(fallback);
}

eng::Sprite* file(const std::string& name, const eng::Size& fallback) {
    if (eng::FileUtils::getInstance()->isFileExist(name))
        if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    return standIn(fallback);
}

void show(eng::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name))
        sprite->setSpriteFrame(f);
}

}  // namespace RunSprites
