// The house style as reusable draw functions: buttons, panels, banners,
// captions, glows, bars and the item icons. Every function returns a DrawFn
// that fills whatever w x h box it is given, so one look serves many sizes.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Content.h"

namespace assetgen {

/** Named hues of the interface. */
namespace hue {
inline Rgb green() {
    return Rgb::hex(0x5cbf3a);
}
inline Rgb orange() {
    return Rgb::hex(0xf59a23);
}
inline Rgb blue() {
    return Rgb::hex(0x3a8fe0);
}
inline Rgb red() {
    return Rgb::hex(0xe4493a);
}
inline Rgb purple() {
    return Rgb::hex(0x9a5bd6);
}
inline Rgb yellow() {
    return Rgb::hex(0xffcb2e);
}
inline Rgb brown() {
    return Rgb::hex(0x9a6234);
}
inline Rgb cream() {
    return Rgb::hex(0xfff3d6);
}
inline Rgb grey() {
    return Rgb::hex(0x9aa0a8);
}
inline Rgb white() {
    return Rgb::hex(0xffffff);
}
}  // namespace hue

enum class Icon {
    CoinGold,
    CoinSilver,
    StarGold,
    StarSilver,
    Magnet,
    Shield,
    Spinach,
    Grow,
    Banana,
    BananaPeel,
    Burr,
    BurrFlying,
    Bucket,
    Diamond,
    Meat,
    GoldPile,
    Lock,
    Plus,
    Times,
    Percent,
    Ticket,
    GiftBox,
    Rocket,
    Skull,
    Trophy,
    Heart,
    Check,
    Cross,
    Sound,
    Paw,
    Lightning,
    EggLow,
    EggMid,
    EggHigh,
    Moon,
    Tree,
    Sparkle,
    Slash,
    Medal1,
    Medal2,
    Medal3,
    Pause,
    Up,
    Book,
    Task,
    Settings,
    Flag,
    Yuan,
    Rmb,
    Fireball
};

/** Stacks draw functions, first at the bottom. */
DrawFn layers(std::vector<DrawFn> fns);
/** Draws fn into the sub-box (x, y, w, h) given as fractions of the box. */
DrawFn inset(DrawFn fn, double fx, double fy, double fw, double fh);

DrawFn nothing();
/** A rectangle of one colour (e.g. the translucent dimming overlay). */
DrawFn solid(Rgb colour);
/** A rounded, outlined, glossy button with a caption; pressed buttons are darker and lower. */
DrawFn button(Rgb base, std::string caption, bool pressed, double captionScale = 0.5);
/** A round button holding an icon (and optional caption under it). */
DrawFn roundButton(Rgb base, Icon icon, bool pressed, std::string caption = "");
/** A cream panel with a brown frame; with a title the top band is coloured. */
DrawFn panel(Rgb fill = hue::cream(), Rgb frame = hue::brown(), std::string title = "");
/** A ribbon banner carrying a caption (screen titles). */
DrawFn banner(Rgb base, std::string caption);
/** A caption picture: outlined text filling the box. */
DrawFn caption(std::string text, Rgb fill = hue::white(), Rgb outline = outlineColour());
/** A rounded plate (rows, cards, boxes). */
DrawFn plate(Rgb fill, double radiusFraction = 0.15, double outline = 3);
/** Soft radial rays (rotating lights behind rewards). */
DrawFn glow(Rgb colour, int rays);
/** Slider pieces: an empty track and the coloured fill. */
DrawFn barTrack();
DrawFn barFill(Rgb colour);
/** An icon centred in the box. */
DrawFn icon(Icon kind);
/** An avatar face (number 1 to 12) in a round frame. */
DrawFn avatar(int number);
/** A number badge: a coloured circle with white digits. */
DrawFn badge(Rgb colour, std::string text);

}  // namespace assetgen
