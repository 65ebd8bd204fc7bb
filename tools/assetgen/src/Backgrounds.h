// The run's parallax backgrounds: a sky per chapter theme and the layer
// pictures that scroll over it. The run stretches every layer picture to twice
// its width, so layers are drawn at their on-screen width (1280) and squeezed
// to half; every layer tiles seamlessly with its own copy.
#pragma once

#include "tools/assetgen/src/Content.h"

namespace assetgen {

/** Picture width of every scrolling layer (on screen it is twice that: one window width). */
constexpr int kLayerPictureWidth = 640;

void describeBackgrounds(Content& content);

}  // namespace assetgen

namespace assetgen {
/** Draws theme 1, 2, 3 (or 4: the bonus background) as the run composes it on a 1280 x 720
 * screen, with every layer scrolled by `scroll` on-screen pixels (for reviewing seams). */
/** Theme 1 (meadow), 2 (desert) or 3 (snow) as one still landscape covering a w x h box
 * (the middle of the view at one scale): menu backgrounds, chapter cards, comic panels. */
void drawLandscape(cairo_t* cr, int w, int h, int theme);
void drawThemePreview(const Content& content, cairo_t* cr, int theme, double scroll);
}  // namespace assetgen
