// The parts of the content registry, one per area of the game.
#pragma once

#include "tools/assetgen/src/Content.h"

namespace assetgen {

/** Run backgrounds, HUD, props, pause/revive/results atlases, tutorial pictures. */
void describeRun(Content& content);
/** The armatures: heroes, chasers, enemies, effects, pets. */
void describeCharacters(Content& content);
/** A whole character as one picture for menus and the comic: 0 the beast (the first hero),
 * 1 and 2 the other heroes, 3 the bandit; running leans the limbs. Fills the box's height. */
DrawFn characterFigure(int look, bool running, bool facingLeft = false);
/** The revive offer's panel (a picture of the run's atlas, drawn like the menus' panels). */
DrawFn revivePanelPicture();
/** Menus, shops, login, loading screens and the intro comic. */
void describeMenus(Content& content);
/** Bitmap fonts, character-map fonts and particle systems. */
void describeFontsAndParticles(Content& content);
/** Sound effects, music and the audio list. */
void describeSounds(Content& content);
/** Nickname lists. */
void describeLists(Content& content);

}  // namespace assetgen
