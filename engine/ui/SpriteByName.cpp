#include "engine/ui/SpriteByName.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace eng {

Sprite* createSpriteByName(const std::string& name) {
    if (name.empty()) return nullptr;
    // Looked up quietly: a name that is a picture file rather than a frame is no fault.
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->findSpriteFrame(name))
        return Sprite::createWithSpriteFrame(f);
    Sprite* s = Sprite::create(name);
    if (!s) logWarning("ui: no sprite frame or picture \"%s\"", name.c_str());
    return s;
}

}  // namespace eng
