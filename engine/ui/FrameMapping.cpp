/*
 * Turns an atlas frame into a node-space rectangle and four corner texture coordinates, undoing
 * trim and quarter turn so that callers can interpolate without knowing how the frame is stored.
 */
#include "engine/ui/FrameMapping.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace eng {

FrameMapping mapSpriteFrame(const SpriteFrame* frame) {
    FrameMapping m;
    if (!frame || !frame->getTexture()) return m;
    const Texture2D* tex = frame->getTexture();
    const Rect& r = frame->getRect();
    const Size& original = frame->getOriginalSize();
    const float w = r.size.width, h = r.size.height;
    m.texture = tex;
    // Trimmed width 60 of 100 with offset 5 starts at 20 + 5 = 25.
    m.picture = Rect((original.width - w) * 0.5f + frame->getOffset().x,
                     (original.height - h) * 0.5f + frame->getOffset().y, w, h);
    const float tw = static_cast<float>(tex->getPixelsWide());
    const float th = static_cast<float>(tex->getPixelsHigh());
    // Avoids dividing by zero; the null texture makes empty() true.
    if (tw <= 0 || th <= 0) {
        m.texture = nullptr;
        return m;
    }
    const bool rotated = frame->isRotated();
    // A turned frame covers swapped sides in the texture.
    const float coverW = rotated ? h : w, coverH = rotated ? w : h;
    const float left = r.origin.x / tw, right = (r.origin.x + coverW) / tw;
    const float top = r.origin.y / th, bottom = (r.origin.y + coverH) / th;
    if (!rotated) {
        // v grows downwards, so the picture's bottom has the larger v.
        m.u[0] = left, m.v[0] = bottom;
        m.u[1] = right, m.v[1] = bottom;
        m.u[2] = left, m.v[2] = top;
        m.u[3] = right, m.v[3] = top;
    } else {
        // Stored turned 90 degrees clockwise (as Sprite reads it).
        m.u[0] = left, m.v[0] = top;
        m.u[1] = left, m.v[1] = bottom;
        m.u[2] = right, m.v[2] = top;
        m.u[3] = right, m.v[3] = bottom;
    }
    return m;
}

}  // namespace eng
