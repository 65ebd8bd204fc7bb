// The armatures: the three heroes (also used as chasers), the bandit chaser,
// the obstacles, the power-up effects and the pets.
//
// Every armature's origin (bone space 0, 0) is its anchor point; heroes and
// chasers are 85 x 85 with the anchor in the middle, so the origin is the
// centre of the collision box and the feet touch y = -42.
#include <cmath>

#include "tools/assetgen/src/Armature.h"
#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Painters.h"

namespace assetgen {

namespace {

// Builds a key that sets only turn and offset; scale, display and opacity keep the values a new
// Key starts with. A bare at(0) is therefore the rest position of the bone, and the animations
// below use it to start from or return to it.
Key at(int frame, double rotation = 0, double x = 0, double y = 0) {
    Key k;
    k.frame = frame;
    k.rotation = rotation;
    k.x = x;
    k.y = y;
    return k;
}
// Sets size and height but no turn. The scales have no default, so a return to normal size is
// written out as 1, 1.
Key scaled(int frame, double sx, double sy, double y = 0) {
    Key k;
    k.frame = frame;
    k.scaleX = sx;
    k.scaleY = sy;
    k.y = y;
    return k;
}
// Display -1 stands for no picture; numbers from 0 up pick from the bone's picture list. Used as a
// bone's only key, it keeps that bone out of an animation.
Key hidden(int frame = 0) {
    Key k;
    k.frame = frame;
    k.display = -1;
    return k;
}
// Picks a picture by its index in the bone's list. Opacity runs from 0 to 255 and loses any
// fraction in the cast. Turn and offset are not set here, so callers that need them change the
// returned key.
Key shown(int frame, int display, double opacity = 255) {
    Key k;
    k.frame = frame;
    k.display = display;
    k.opacity = static_cast<int>(opacity);
    return k;
}

// A swing between +a and -a over d ticks (looping animations end where they start).
std::vector<Key> swing(int d, double a, double phase = 1) {
    // The first and last keys are equal, so a loop closes without a jump. swing(24, 35) gives 35
    // at tick 0, -35 at 12 and 35 at 24; a negative a gives the opposite limb. d / 2 is a
    // whole-number division, so an odd d turns half a tick early.
    return {at(0, a * phase), at(d / 2, -a * phase), at(d, a * phase)};
}

// Colours and headgear of one character. The name becomes both the armature's name and the prefix
// of its picture files ("nian1" gives "nian1_body.png"), so two looks must not share one. hair
// also colours the wizard hat, the cap and the beard, not just the tuft.
struct Look {
    std::string name;
    Rgb body, belly, limb, head, hair;
    int accessory;  // 0 horns, 1 wizard hat, 2 cap, 3 bandana and beard
};

// The look is taken and captured by value, so the painter owns its copy and can still run after
// the caller's Look is gone. The other painters in this file that need a look or a colour do the
// same.
DrawFn torso(Look l) {
    return [l](cairo_t* cr, int w, int h) {
        // The 3 pixel inset leaves room for the outline: a stroke is centred on its path, so 1.5
        // of its 3 pixels fall outside the shape.
        roundRectPath(cr, 3, 3, w - 6, h - 6, w * 0.35);
        fillShape(cr, l.body.lighter(0.25), l.body.darker(0.1), 0, h, 3);
        ellipsePath(cr, w / 2.0, h * 0.58, w * 0.25, h * 0.24);
        setColour(cr, l.belly);
        cairo_fill(cr);
        // The belt is painted last because it has to cross the belly oval, which reaches from 34%
        // to 82% of the height.
        if (l.accessory == 3) {
            cairo_rectangle(cr, 3, h * 0.62, w - 6, 6);
            setColour(cr, Rgb::hex(0x3a2a1a));
            cairo_fill(cr);
        }
    };
}

// Paints an arm or a leg hanging straight down, with the joint end at the top and the hand or shoe
// at the bottom edge. The rig and characterFigure both depend on that direction. The baby
// obstacle's arms come from here too.
DrawFn limb(Rgb c, bool leg) {
    return [c, leg](cairo_t* cr, int w, int h) {
        // The radius asked for is larger than the box allows, so roundRectPath cuts it to half the
        // box's width and both ends become half circles.
        roundRectPath(cr, 2.5, 2.5, w - 5, h - 5, w / 2.0);
        fillShape(cr, c.lighter(0.2), c.darker(0.1), 0, h, 2.5);
        if (leg) {
            // Measured up from the bottom edge, so the shoe keeps its height whatever the limb's
            // length: in a 30 pixel picture it runs from 18 to 28.5.
            roundRectPath(cr, 1.5, h - 12, w - 1, 10.5, 5);
            fillShape(cr, Rgb::hex(0x5a4a4a), Rgb::hex(0x2a2020), h - 12, h, 2.5);
        } else {
            ellipsePath(cr, w / 2.0, h - 7, w / 2.0 - 2, 6);
            fillShape(cr, Rgb::hex(0xffe0c8), Rgb::hex(0xe8b898), h - 13, h, 2);
        }
    };
}

// Paints from back to front: horns, head ball, face, eyes, mouth, cheek, then the other headgear
// over them. Nearly all of it is placed in multiples of r around (cx, cy), so the head grows with
// the picture's width; the eyes and line widths are fixed in pixels. At 60 x 62, r is 21.6 and the
// centre is (30, 35.96), below the middle so that headgear has room above.
DrawFn headPicture(Look l, bool dizzy) {
    return [l, dizzy](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h * 0.58, r = w * 0.36;
        if (l.accessory == 0) {  // horns
            // s mirrors the horn to the other side. Both roots lie inside the head ball, which is
            // painted afterwards and hides them; drawn later, the horns would look stuck on the
            // face.
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx + s * r * 0.45, cy - r * 0.7);
                cairo_curve_to(cr, cx + s * r * 0.7, cy - r * 1.3, cx + s * r * 1.1, cy - r * 1.45,
                               cx + s * r * 1.2, cy - r * 1.5);
                cairo_curve_to(cr, cx + s * r * 1.0, cy - r * 1.0, cx + s * r * 0.9, cy - r * 0.8,
                               cx + s * r * 0.85, cy - r * 0.45);
                cairo_close_path(cr);
                fillShape(cr, Rgb::hex(0xfff0a0), Rgb::hex(0xe8a020), 0, h, 2.5);
            }
        }
        ellipsePath(cr, cx, cy, r * 1.05, r);
        fillRound(cr, l.head.lighter(0.3), l.head, cx, cy, r, 3);
        // face
        ellipsePath(cr, cx + r * 0.15, cy + r * 0.15, r * 0.7, r * 0.6);
        setColour(cr, Rgb::hex(0xffe6d0));
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) {
            // The eyes are spread around the face patch, whose centre is 0.15 r right of the
            // head's, so the head looks to the right. With r = 21.6 and cx = 30 they sit at x =
            // 26.76 and 39.72. A figure facing left has to be mirrored as a whole.
            double ex = cx + r * 0.15 + s * r * 0.3, ey = cy + r * 0.02;
            if (dizzy) {
                // Both strokes of the cross go into one path, so a single stroke call draws them.
                cairo_move_to(cr, ex - 5, ey - 5);
                cairo_line_to(cr, ex + 5, ey + 5);
                cairo_move_to(cr, ex + 5, ey - 5);
                cairo_line_to(cr, ex - 5, ey + 5);
                setColour(cr, outlineColour());
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
            } else {
                ellipsePath(cr, ex, ey, 4.5, 6);
                setColour(cr, outlineColour());
                cairo_fill(cr);
                ellipsePath(cr, ex - 1.5, ey - 2.5, 1.6, 1.6);
                setColour(cr, Rgb::hex(0xffffff));
                cairo_fill(cr);
            }
        }
        // An arc is joined by a straight line to any current point, so the path is emptied before
        // the mouth is added.
        cairo_new_path(cr);
        // Angles grow clockwise because y points down. The arc from 1.1 to 1.9 pi passes over the
        // top and makes a frown; the one from 0.15 to 0.85 pi passes under the bottom and makes a
        // smile.
        if (dizzy)
            cairo_arc(cr, cx + r * 0.15, cy + r * 0.5, r * 0.15, 1.1 * M_PI, 1.9 * M_PI);
        else
            cairo_arc(cr, cx + r * 0.15, cy + r * 0.32, r * 0.2, 0.15 * M_PI, 0.85 * M_PI);
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        ellipsePath(cr, cx + r * 0.55, cy + r * 0.3, r * 0.12, r * 0.08);
        setColour(cr, Rgb::hex(0xff7a8a, 0.6));
        cairo_fill(cr);
        if (l.accessory == 1) {  // wizard hat
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 1.1, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 1.1, cy - r * 0.55);
            cairo_line_to(cr, cx - r * 0.1, cy - r * 1.7);
            cairo_close_path(cr);
            fillShape(cr, l.hair.lighter(0.2), l.hair.darker(0.1), 0, cy, 3);
            starPath(cr, cx - r * 0.05, cy - r * 0.95, r * 0.2, r * 0.09, 5);
            setColour(cr, Rgb::hex(0xffe04a));
            cairo_fill(cr);
        } else if (l.accessory == 2) {  // cap with a visor to the front (right)
            cairo_new_path(cr);
            // From pi to 2 pi the arc runs over the top, and closing it draws the straight lower
            // edge of the cap.
            cairo_arc(cr, cx, cy - r * 0.25, r * 0.95, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            fillShape(cr, l.hair.lighter(0.25), l.hair, 0, cy, 3);
            roundRectPath(cr, cx + r * 0.5, cy - r * 0.42, r * 0.9, r * 0.22, r * 0.1);
            fillShape(cr, l.hair.darker(0.1), l.hair.darker(0.3), 0, cy, 2.5);
        } else if (l.accessory == 3) {  // bandana and beard
            cairo_new_path(cr);
            // Slightly less than a half circle, so the closing edge lies above the arc's centre
            // and leaves the eyes free for the dark strip that follows.
            cairo_arc(cr, cx, cy - r * 0.1, r * 1.02, M_PI * 1.05, M_PI * 1.95);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xe83a3a), Rgb::hex(0xa01a1a), 0, cy, 3);
            cairo_rectangle(cr, cx - r * 0.3, cy - r * 0.15, r * 1.05, r * 0.28);
            // At 0.85 opacity the eyes below still show faintly through the strip. The beard comes
            // after it and covers the smile drawn earlier.
            setColour(cr, Rgb::hex(0x1a1a1a, 0.85));
            cairo_fill(cr);
            ellipsePath(cr, cx + r * 0.2, cy + r * 0.65, r * 0.55, r * 0.32);
            setColour(cr, l.hair);
            cairo_fill(cr);
        } else {  // tuft of hair
            // Accessory 0 lands here as well as any number not handled above, so the horned head
            // gets a tuft between its horns.
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.4, cy - r * 0.85);
            cairo_curve_to(cr, cx - r * 0.1, cy - r * 1.4, cx + r * 0.2, cy - r * 1.2,
                           cx + r * 0.35, cy - r * 0.85);
            cairo_close_path(cr);
            fillShape(cr, l.hair.lighter(0.3), l.hair, 0, cy, 2.5);
        }
    };
}

// Paints a sheep looking right: a ring of seven circles for the wool, then the dark head, the eye
// and four legs on top.
DrawFn sheepPicture() {
    return [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        for (int i = 0; i < 7; ++i) {
            double a = i * 2 * M_PI / 7;
            // Each circle starts its own sub-path; without this, a straight line would join it to
            // the one before.
            cairo_new_sub_path(cr);
            cairo_arc(cr, w * 0.42 + std::cos(a) * w * 0.22, h * 0.45 + std::sin(a) * h * 0.2,
                      w * 0.15, 0, 2 * M_PI);
        }
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, 5);
        // The outline is stroked before the fill. The wool colour then covers the lines where
        // circles overlap as well as the inner half of the stroke, leaving a rim of 2.5 pixels
        // around the whole cloud.
        cairo_stroke_preserve(cr);
        setColour(cr, Rgb::hex(0xfaf8f0));
        cairo_fill(cr);
        ellipsePath(cr, w * 0.8, h * 0.4, w * 0.14, h * 0.16);
        fillShape(cr, Rgb::hex(0x6a5a5a), Rgb::hex(0x3a2a2a), 0, h, 2.5);
        ellipsePath(cr, w * 0.84, h * 0.37, 2.5, 3);
        setColour(cr, Rgb::hex(0xffffff));
        cairo_fill(cr);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, w * (0.22 + i * 0.12), h * 0.68, 5, h * 0.26);
            setColour(cr, Rgb::hex(0x3a2a2a));
            cairo_fill(cr);
        }
    };
}

// Lists the pictures that characterRig refers to. Both build the file names from l.name plus a
// fixed ending, so an ending changed here must be changed there too. Each look gets its own sheep
// and bucket files, because each character's rig has the animations that use them.
std::vector<PartPicture> characterParts(const Look& l) {
    const std::string n = l.name + "_";
    return {{n + "body.png", 44, 44, torso(l)},
            {n + "head.png", 60, 62, headPicture(l, false)},
            {n + "head_dizzy.png", 60, 62, headPicture(l, true)},
            {n + "arm.png", 16, 30, limb(l.limb, false)},
            {n + "leg.png", 18, 30, limb(l.limb, true)},
            {n + "sheep.png", 84, 64, sheepPicture()},
            {n + "bucket.png", 50, 40, [](cairo_t* cr, int w, int h) {
                 cairo_save(cr);
                 // Moving to the far corner and turning by half a turn maps the picture area onto
                 // itself, so the icon comes out upside down but still inside it: in 50 x 40,
                 // point (0, 0) lands on (50, 40).
                 cairo_translate(cr, w, h);
                 cairo_rotate(cr, M_PI);
                 icon(Icon::Bucket)(cr, w, h);
                 cairo_restore(cr);
             }}};
}

// Adds the look of every body bone for an animation: bucket and sheep hidden unless asked.
void baseVisibility(AnimDef& a, bool bucket, bool sheep) {
    // Assigning the list replaces any keys the animation gave this bone before. An animation that
    // shows the bucket therefore passes true and supplies the bucket's keys itself.
    if (!bucket) a.bones["bucket"] = {hidden()};
    // An ordinary animation ends here with its body parts untouched, which lets siwang keep the
    // head picture it chose. The lines after this block run only when the sheep takes the
    // character's place.
    if (!sheep) {
        a.bones["sheep"] = {hidden()};
        return;
    }
    // Only bones with pictures need hiding; the root and the joints ending in _j have none. A new
    // pictured body bone has to be added to this list, or it would show through the sheep.
    for (const char* b : {"leg_b", "leg_f", "body", "arm_b", "arm_f", "head"})
        a.bones[b] = {hidden()};
    a.bones["sheep"] = {shown(0, 0), shown(8, 0), shown(15, 0)};
    // Raises the middle key by 6, which makes one hop per loop: down at tick 0, up at 8, down at
    // 15. The index relies on the three keys assigned just above.
    a.bones["sheep"][1].y = 6;
}

// Builds one skeleton and one set of animations for the heroes and the bandit alike; only the
// pictures differ, apart from one event in jineng. Bones ending in _j carry no picture: they are
// the hips and shoulders that the animations turn, and the limb picture hangs below them.
ArmatureDef characterRig(const Look& l) {
    ArmatureDef d;
    d.name = l.name;
    const std::string n = l.name + "_";
    // A limb picture is 30 high and its centre lies 13 below the hip, so it starts 2 above the
    // joint and ends at -14 - 13 - 15 = -42. Arms and head hang from body and follow its tilt,
    // while the legs hang from root and don't. The number before the pictures rises from leg_b
    // through arm_b, body, leg_f and arm_f to head, the same order in which characterFigure paints
    // them.
    d.bones = {
        {"root", "", 0, 0, 0, {}},
        {"leg_b_j", "root", -8, -14, 0, {}},
        {"leg_b", "leg_b_j", 0, -13, 1, {n + "leg.png"}},
        {"leg_f_j", "root", 8, -14, 0, {}},
        {"leg_f", "leg_f_j", 0, -13, 5, {n + "leg.png"}},
        {"body", "root", 0, -4, 3, {n + "body.png"}},
        {"arm_b_j", "body", -15, 10, 0, {}},
        {"arm_b", "arm_b_j", 0, -11, 2, {n + "arm.png"}},
        {"arm_f_j", "body", 15, 10, 0, {}},
        {"arm_f", "arm_f_j", 0, -11, 6, {n + "arm.png"}},
        {"head", "body", 2, 30, 7, {n + "head.png", n + "head_dizzy.png"}},
        {"bucket", "head", 2, 20, 8, {n + "bucket.png"}},
        {"sheep", "root", 0, -10, 9, {n + "sheep.png"}},
    };
    // Appends an empty animation and returns a reference into the vector. The next call can move
    // the vector's storage, so the reference may be used only until then; the block around each
    // animation keeps it from living longer.
    auto anim = [&](std::string name, int dur, bool loop) -> AnimDef& {
        d.animations.push_back(AnimDef{name, dur, loop, {}, {}});
        return d.animations.back();
    };
    {
        // The legs start at opposite ends of their swing and each arm moves against the leg of its
        // own side. The body keeps a tilt of 6 and rises by 3 at ticks 6 and 18, halfway between
        // the strides, so it bounces twice per cycle.
        AnimDef& a = anim("run", 24, true);
        a.bones["leg_b_j"] = swing(24, 35);
        a.bones["leg_f_j"] = swing(24, -35);
        a.bones["arm_b_j"] = swing(24, -40);
        a.bones["arm_f_j"] = swing(24, 40);
        a.bones["body"] = {at(0, 6), at(6, 6, 0, 3), at(12, 6), at(18, 6, 0, 3), at(24, 6)};
        a.bones["head"] = {at(0, -4), at(12, 2), at(24, -4)};
        baseVisibility(a, false, false);
    }
    {
        // Played once: the figure is squashed to 1.1 x 0.85, stretched to 0.92 x 1.1 by tick 6 and
        // back to normal size at 20. The limbs end spread out, not at rest, so the last frame is
        // still a pose in the air.
        AnimDef& a = anim("jump", 20, false);
        a.bones["leg_b_j"] = {at(0), at(6, -45), at(20, -40)};
        a.bones["leg_f_j"] = {at(0), at(6, 60), at(20, 55)};
        a.bones["arm_b_j"] = {at(0), at(6, -150), at(20, -140)};
        a.bones["arm_f_j"] = {at(0), at(6, 150), at(20, 140)};
        a.bones["root"] = {scaled(0, 1.1, 0.85), scaled(6, 0.92, 1.1), scaled(20, 1, 1)};
        baseVisibility(a, false, false);
    }
    {
        // Turns the whole figure through root, one full circle by tick 18. The key at 24 repeats
        // 360, which looks the same as 0, so the last ticks show it upright while the limbs go on
        // moving.
        AnimDef& a = anim("jump2", 24, false);
        a.bones["root"] = {at(0), at(18, 360), at(24, 360)};
        a.bones["leg_b_j"] = {at(0, -60), at(24, -30)};
        a.bones["leg_f_j"] = {at(0, 70), at(24, 30)};
        a.bones["arm_b_j"] = {at(0, -90), at(24, -120)};
        a.bones["arm_f_j"] = {at(0, 90), at(24, 120)};
        baseVisibility(a, false, false);
    }
    {
        // The body holds a steady tilt of 25 and bobs by 3. The arms beat together as mirror
        // images between 110 and 70, while the legs shift against each other: one goes from -50 to
        // -35 as the other goes from -30 to -45.
        AnimDef& a = anim("fei", 16, true);
        a.bones["body"] = {at(0, 25), at(8, 25, 0, 3), at(16, 25)};
        a.bones["arm_b_j"] = {at(0, -110), at(8, -70), at(16, -110)};
        a.bones["arm_f_j"] = {at(0, 110), at(8, 70), at(16, 110)};
        a.bones["leg_b_j"] = {at(0, -50), at(8, -35), at(16, -50)};
        a.bones["leg_f_j"] = {at(0, -30), at(8, -45), at(16, -30)};
        baseVisibility(a, false, false);
    }
    {
        AnimDef& a = anim("jiangluo", 20, true);
        a.bones["arm_b_j"] = {at(0, -130), at(10, -150), at(20, -130)};
        a.bones["arm_f_j"] = {at(0, 130), at(10, 150), at(20, 130)};
        a.bones["leg_b_j"] = swing(20, 15);
        a.bones["leg_f_j"] = swing(20, -15);
        baseVisibility(a, false, false);
    }
    {
        AnimDef& a = anim("luodi", 10, false);
        // Squashing to 0.8 around the root would lift the feet from -42 to -33.6; the offset of -4
        // takes back part of that, giving -37.6.
        a.bones["root"] = {scaled(0, 1.15, 0.8, -4), scaled(10, 1, 1)};
        a.bones["arm_b_j"] = {at(0, -60), at(10)};
        a.bones["arm_f_j"] = {at(0, 60), at(10)};
        baseVisibility(a, false, false);
    }
    {
        AnimDef& a = anim("diudaoju", 24, false);
        // The arm winds up to 170 by tick 10 and whips through to -60 by 14. The event at 12 falls
        // in the middle of that fast stroke, so a change to these ticks should move the event with
        // them.
        a.bones["arm_f_j"] = {at(0), at(10, 170), at(14, -60), at(24, -20)};
        a.bones["body"] = {at(0), at(10, -10), at(14, 15), at(24)};
        a.bones["leg_b_j"] = {at(0, -20), at(24, -20)};
        a.bones["leg_f_j"] = {at(0, 25), at(24, 25)};
        a.events = {{12, "diudaoju"}};
        baseVisibility(a, false, false);
    }
    {
        // A slow loop of 60 ticks in which the body gets 3% wider as it gets 3% lower, with a
        // slight arm swing.
        AnimDef& a = anim("yuandi", 60, true);
        a.bones["body"] = {scaled(0, 1, 1), scaled(30, 1.03, 0.97), scaled(60, 1, 1)};
        a.bones["arm_b_j"] = swing(60, 6);
        a.bones["arm_f_j"] = swing(60, -6);
        baseVisibility(a, false, false);
    }
    {
        AnimDef& a = anim("siwang", 40, false);
        // Falls to -90 by tick 30 while sinking to -18; the equal key at 40 holds the figure lying
        // there until the end.
        a.bones["root"] = {at(0), at(10, -20, 0, 20), at(30, -90, 0, -18), at(40, -90, 0, -18)};
        // Display 1 is the second picture in the head bone's list, the dizzy face. One key is
        // enough, as it stays for the whole animation.
        a.bones["head"] = {shown(0, 1)};
        a.bones["arm_b_j"] = {at(0), at(20, -160)};
        a.bones["arm_f_j"] = {at(0), at(20, 160)};
        baseVisibility(a, false, false);
    }
    {
        AnimDef& a = anim("jineng", 60, true);
        a.bones["arm_b_j"] = {at(0, -40), at(15, -170), at(30, -150), at(45, -170), at(60, -40)};
        a.bones["arm_f_j"] = {at(0, 40), at(15, 170), at(30, 150), at(45, 170), at(60, 40)};
        // The two equal keys at 15 and 45 hold the figure enlarged by a tenth and raised by 6 for
        // half of the loop.
        a.bones["root"] = {scaled(0, 1, 1), scaled(15, 1.1, 1.1, 6), scaled(45, 1.1, 1.1, 6),
                           scaled(60, 1, 1)};
        a.bones["leg_b_j"] = swing(20, 25);
        a.bones["leg_f_j"] = swing(20, -25);
        // This event depends on the look's name, so renaming "chazimo" in kLooks without changing
        // it here would silently drop the event.
        if (l.name == "chazimo") a.events = {{40, "yang"}};
        baseVisibility(a, false, false);
    }
    // Chaser reactions.
    {
        // The limbs are flung out by tick 6 while root is only beginning to tip, then the figure
        // goes down to -90 at 40. The two events mark these stages: one at 5, just before the
        // limbs reach their spread, and one at 30, during the last part of the fall.
        AnimDef& a = anim("huadao", 40, false);
        a.bones["root"] = {at(0), at(6, -25), at(20, -70, 0, -10), at(40, -90, 0, -20)};
        a.bones["leg_b_j"] = {at(0), at(6, 70)};
        a.bones["leg_f_j"] = {at(0), at(6, 90)};
        a.bones["arm_b_j"] = {at(0), at(6, -150), at(20, -120)};
        a.bones["arm_f_j"] = {at(0), at(6, 150), at(20, 120)};
        a.events = {{5, "huadao1"}, {30, "huadao2"}};
        baseVisibility(a, false, false);
    }
    // Builds shuitong1 and shuitong2, which share the arm movement but differ in the pace of the
    // legs and in the side to which the bucket tips first.
    for (int v = 1; v <= 2; ++v) {
        AnimDef& a = anim("shuitong" + std::to_string(v), 30, true);
        a.bones["arm_b_j"] = {at(0, -160), at(8, -120), at(15, -160), at(23, -120), at(30, -160)};
        a.bones["arm_f_j"] = {at(0, 120), at(8, 160), at(15, 120), at(23, 160), at(30, 120)};
        a.bones["leg_b_j"] = swing(v == 1 ? 30 : 20, 30);
        a.bones["leg_f_j"] = swing(v == 1 ? 30 : 20, -30);
        a.bones["bucket"] = {shown(0, 0), at(15, v == 1 ? 8 : -8), at(30, 0)};
        // at() leaves the display at what a new Key holds, so the later two keys get display 0
        // explicitly, to match the first one made by shown().
        a.bones["bucket"][1].display = 0;
        a.bones["bucket"][2].display = 0;
        baseVisibility(a, true, false);
    }
    {
        // Has no keys of its own: baseVisibility supplies all of them, hiding the body parts and
        // the bucket and showing the hopping sheep.
        AnimDef& a = anim("yang", 16, true);
        baseVisibility(a, false, true);
    }
    return d;
}

// ---- Obstacles ----
std::vector<PartPicture> enemyParts() {
    // Four spikes share the width evenly: at 100 pixels each is 22 wide, from 6 to 94. Their feet
    // at h - 20 overlap the base, and the red strip from h - 24 to h - 19 is painted last to hide
    // that seam.
    auto spikes = [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, h - 22, w - 6, 19, 6);
        fillShape(cr, Rgb::hex(0x7a6a7a), Rgb::hex(0x4a3a4a), h - 22, h, 3);
        for (int i = 0; i < 4; ++i) {
            double x0 = 6 + i * (w - 12) / 4.0, x1 = x0 + (w - 12) / 4.0;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, h - 20);
            cairo_line_to(cr, (x0 + x1) / 2, 4);
            cairo_line_to(cr, x1, h - 20);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xf0f4f8), Rgb::hex(0x8a98a8), 0, h, 3);
        }
        cairo_rectangle(cr, 6, h - 24, w - 12, 5);
        setColour(cr, Rgb::hex(0xff3a2a));
        cairo_fill(cr);
    };
    // The bird looks left, with beak and eye on that side and the tail on the right, so it faces
    // the heroes, who look right.
    auto birdBody = [](cairo_t* cr, int w, int h) {
        ellipsePath(cr, w * 0.45, h * 0.55, w * 0.4, h * 0.36);
        fillRound(cr, Rgb::hex(0x8a7aff), Rgb::hex(0x4a32b8), w * 0.45, h * 0.55, w * 0.4, 3);
        ellipsePath(cr, w * 0.3, h * 0.42, 8, 9);
        setColour(cr, Rgb::hex(0xffffff));
        cairo_fill(cr);
        ellipsePath(cr, w * 0.28, h * 0.43, 4, 5);
        setColour(cr, outlineColour());
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.12, h * 0.45);
        cairo_line_to(cr, 2, h * 0.58);
        cairo_line_to(cr, w * 0.15, h * 0.62);
        cairo_close_path(cr);
        fillShape(cr, Rgb::hex(0xffd04a), Rgb::hex(0xf29a1a), 0, h, 2.5);
        cairo_move_to(cr, w * 0.22, h * 0.3);
        cairo_line_to(cr, w * 0.4, h * 0.36);
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, w * 0.8, h * 0.5);
            // The three feathers share their root and differ only in the height of the tip: 24, 36
            // and 48 in a picture 80 high. The path is left open, so the fill closes it by itself
            // while the stroke skips the edge next to the body.
            cairo_line_to(cr, w - 2, h * (0.3 + i * 0.15));
            cairo_line_to(cr, w * 0.8, h * 0.62);
            fillShape(cr, Rgb::hex(0x6a5ae0), Rgb::hex(0x3a2aa0), 0, h, 2.5);
        }
    };
    // Two curves form a leaf that ends in a point at the bottom centre. One picture serves both
    // wing bones of the bird.
    auto wing = [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2.0, h - 2);
        cairo_curve_to(cr, 2, h * 0.6, 2, 6, w * 0.35, 2);
        cairo_curve_to(cr, w * 0.7, 8, w - 2, h * 0.6, w / 2.0, h - 2);
        fillShape(cr, Rgb::hex(0xb0a8ff), Rgb::hex(0x6a5ae0), 0, h, 3);
    };
    auto tomato = [](cairo_t* cr, int w, int h) {
        ellipsePath(cr, w / 2.0, h * 0.57, w * 0.45, h * 0.4);
        fillRound(cr, Rgb::hex(0xff7a5a), Rgb::hex(0xd0201a), w / 2.0, h * 0.57, w * 0.45, 3.5);
        starPath(cr, w / 2.0, h * 0.2, w * 0.22, w * 0.08, 5);
        fillShape(cr, Rgb::hex(0x7ad84a), Rgb::hex(0x2f8a2a), 0, h * 0.4, 2.5);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, w / 2.0 + s * w * 0.14, h * 0.52, 7, 10);
            setColour(cr, Rgb::hex(0xffffff));
            cairo_fill(cr);
            // The pupils sit 2 pixels left of the middle of the whites, so the tomato looks to the
            // left.
            ellipsePath(cr, w / 2.0 + s * w * 0.14 - 2, h * 0.54, 4, 6);
            setColour(cr, outlineColour());
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        // No colour is set for the mouth: the source is still the outline colour of the last
        // pupil, so this has to stay after the eye loop.
        cairo_arc(cr, w / 2.0, h * 0.68, w * 0.12, 0.1 * M_PI, 0.9 * M_PI);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    };
    auto stem = [](cairo_t* cr, int w, int h) {
        cairo_move_to(cr, w / 2.0, h);
        cairo_curve_to(cr, w * 0.2, h * 0.6, w * 0.8, h * 0.4, w / 2.0, 0);
        setColour(cr, outlineColour());
        // The same curve is stroked twice, 16 wide in the dark colour and then 10 wide in green,
        // which leaves an outline of 3 pixels on each side.
        cairo_set_line_width(cr, 16);
        cairo_stroke_preserve(cr);
        setColour(cr, Rgb::hex(0x4aa83a));
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, w / 2.0 + s * w * 0.28, h * 0.75, w * 0.25, h * 0.07);
            fillShape(cr, Rgb::hex(0x8ee05a), Rgb::hex(0x2f8a2a), 0, h, 3);
        }
    };
    // Returns a painter for one half of the mouth. The upper half is a dome with its flat edge at
    // the bottom, the lower one a bowl with its flat edge at the top, and the teeth stand on that
    // edge pointing into the jaw's own colour. Only the upper half gets spots.
    auto jaw = [](bool top) {
        return [top](cairo_t* cr, int w, int h) {
            cairo_new_path(cr);
            if (top) {
                cairo_arc(cr, w / 2.0, h - 4, w / 2.0 - 4, M_PI, 2 * M_PI);
            } else {
                cairo_arc(cr, w / 2.0, 4, w / 2.0 - 4, 0, M_PI);
            }
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xff6ab8), Rgb::hex(0xb82a7a), 0, h, 3.5);
            for (int i = 0; i < 5; ++i) {
                // Five teeth at even steps: at a width of 150 they stand at x = 30, 52.5, 75, 97.5
                // and 120.
                double x = w * 0.2 + i * w * 0.15;
                cairo_new_path(cr);
                if (top) {
                    cairo_move_to(cr, x - 6, h - 4);
                    cairo_line_to(cr, x, h - 16);
                    cairo_line_to(cr, x + 6, h - 4);
                } else {
                    cairo_move_to(cr, x - 6, 4);
                    cairo_line_to(cr, x, 16);
                    cairo_line_to(cr, x + 6, 4);
                }
                cairo_close_path(cr);
                fillShape(cr, Rgb::hex(0xffffff), Rgb::hex(0xe0e0e0), 0, h, 2);
            }
            if (top)
                for (int i = 0; i < 4; ++i) {
                    ellipsePath(cr, w * (0.25 + i * 0.17), h * 0.4, 5, 5);
                    setColour(cr, Rgb::hex(0xfff0f8));
                    cairo_fill(cr);
                }
        };
    };
    // The head is painted after the body because it overlaps it: the body starts at 45% of the
    // height and the head reaches down to 53%.
    auto babyBody = [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, h * 0.45, w - 6, h * 0.52, 12);
        fillShape(cr, Rgb::hex(0x8ad8ff), Rgb::hex(0x3a98e0), h * 0.45, h, 3);
        ellipsePath(cr, w / 2.0, h * 0.28, w * 0.42, h * 0.25);
        fillRound(cr, Rgb::hex(0xffe8d8), Rgb::hex(0xf0c0a0), w / 2.0, h * 0.28, w * 0.42, 3);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, w / 2.0 + s * 7, h * 0.27, 2.5, 3.5);
            setColour(cr, outlineColour());
            cairo_fill(cr);
        }
        ellipsePath(cr, w / 2.0, h * 0.38, 5, 4);
        setColour(cr, Rgb::hex(0xff6a8a));
        cairo_fill(cr);
        cairo_move_to(cr, w / 2.0, h * 0.05);
        cairo_curve_to(cr, w * 0.65, 0, w * 0.7, h * 0.1, w * 0.55, h * 0.12);
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    };
    auto cap = [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_arc(cr, w / 2.0, h - 6, w / 2.0 - 4, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        fillShape(cr, Rgb::hex(0xff6a4a), Rgb::hex(0xc8201a), 0, h, 3.5);
        // Each row holds a spot's centre as fractions of width and height, then its radius in
        // pixels. The first one, at 121 x 64, is centred on (36.3, 35.2) and measures 9 across by
        // 7.2 down from its centre.
        const double spots[][3] = {{0.3, 0.55, 9}, {0.55, 0.3, 11}, {0.75, 0.62, 8}};
        for (const auto& s : spots) {
            ellipsePath(cr, w * s[0], h * s[1], s[2], s[2] * 0.8);
            setColour(cr, Rgb::hex(0xfff8f0));
            cairo_fill(cr);
        }
    };
    auto mushStem = [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, 3, w - 6, h - 6, 12);
        fillShape(cr, Rgb::hex(0xfff8e8), Rgb::hex(0xe0d0b0), 0, h, 3);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, w / 2.0 + s * 8, h * 0.4, 3, 4.5);
            setColour(cr, outlineColour());
            cairo_fill(cr);
        }
    };
    auto rock = [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_move_to(cr, 6, h - 3);
        cairo_line_to(cr, 3, h * 0.45);
        cairo_line_to(cr, w * 0.25, 6);
        cairo_line_to(cr, w * 0.7, 3);
        cairo_line_to(cr, w - 4, h * 0.35);
        cairo_line_to(cr, w - 3, h - 3);
        cairo_close_path(cr);
        fillShape(cr, Rgb::hex(0xb8b0a8), Rgb::hex(0x6a625a), 0, h, 4);
        // The two cracks are separate lines in one path, begun by their own move_to, so one stroke
        // draws both.
        cairo_move_to(cr, w * 0.3, h * 0.3);
        cairo_line_to(cr, w * 0.45, h * 0.55);
        cairo_line_to(cr, w * 0.4, h * 0.8);
        cairo_move_to(cr, w * 0.7, h * 0.25);
        cairo_line_to(cr, w * 0.62, h * 0.5);
        setColour(cr, Rgb::hex(0x4a423a));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        roundRectPath(cr, w * 0.2, h * 0.1, w * 0.3, h * 0.12, 4);
        setColour(cr, Rgb::hex(0xffffff, 0.35));
        cairo_fill(cr);
    };
    // Smoke gets a grey outline in place of the house style's dark one, which would make it look
    // solid.
    auto puff = [](cairo_t* cr, int w, int h) {
        ellipsePath(cr, w / 2.0, h / 2.0, w / 2.0 - 3, h / 2.0 - 3);
        fillRound(cr, Rgb::hex(0xffffff), Rgb::hex(0xc8c8d0), w / 2.0, h / 2.0, w / 2.0, 3,
                  Rgb::hex(0x8a8a9a));
    };
    // The names must match the display lists in enemyRig exactly, and the sizes belong with the
    // bone offsets there: a picture made taller moves its lower edge unless its bone is moved as
    // well.
    return {{"dici.png", 100, 78, spikes},
            {"brid_body.png", 110, 80, birdBody},
            {"brid_wing.png", 54, 60, wing},
            {"fanqie.png", 130, 137, tomato},
            {"shirenhua_stem.png", 110, 110, stem},
            {"shirenhua_top.png", 150, 70, jaw(true)},
            {"shirenhua_bottom.png", 150, 54, jaw(false)},
            {"wawa_body.png", 51, 87, babyBody},
            {"wawa_arm.png", 12, 26, limb(Rgb::hex(0xffe8d8), false)},
            {"mogu_cap.png", 121, 64, cap},
            {"mogu_stem.png", 54, 48, mushStem},
            {"shitou.png", 116, 113, rock},
            {"yan_puff.png", 60, 54, puff}};
}

// Puts all obstacles and the smoke into one armature, stacked on the same origin. Each animation
// shows one group of bones and hides the rest, so the animation chosen decides which obstacle
// appears.
ArmatureDef enemyRig() {
    ArmatureDef d;
    d.name = "zhangaiwu";
    d.width = 160;
    d.height = 120;
    // Each obstacle is centred on the origin with its W x H size (see the enemy size table).
    d.bones = {
        {"dici", "", 0, 0, 1, {"dici.png"}},
        {"brid", "", 0, 0, 0, {}},
        {"brid_wing_b", "brid", 8, 12, 1, {"brid_wing.png"}},
        {"brid_body", "brid", 0, -6, 2, {"brid_body.png"}},
        {"brid_wing_f", "brid", 2, 14, 3, {"brid_wing.png"}},
        {"fanqie", "", 0, 0, 1, {"fanqie.png"}},
        {"shirenhua", "", 0, 0, 0, {}},
        {"shirenhua_stem", "shirenhua", 0, -48, 1, {"shirenhua_stem.png"}},
        {"shirenhua_bottom", "shirenhua", 0, 10, 2, {"shirenhua_bottom.png"}},
        {"shirenhua_top", "shirenhua", 0, 50, 3, {"shirenhua_top.png"}},
        {"wawa", "", 0, 0, 1, {"wawa_body.png"}},
        {"wawa_arm_b", "wawa", -24, -5, 0, {"wawa_arm.png"}},
        {"wawa_arm_f", "wawa", 24, -5, 2, {"wawa_arm.png"}},
        {"mogu", "", 0, 0, 0, {}},
        {"mogu_stem", "mogu", 0, -28, 1, {"mogu_stem.png"}},
        {"mogu_cap", "mogu", 0, 16, 2, {"mogu_cap.png"}},
        {"shitou", "", 0, 0, 1, {"shitou.png"}},
        {"yan1", "", -20, -5, 10, {"yan_puff.png"}},
        {"yan2", "", 18, 0, 10, {"yan_puff.png"}},
        {"yan3", "", 0, 18, 10, {"yan_puff.png"}},
    };
    const std::vector<std::string> groups = {"dici", "brid", "fanqie", "shirenhua",
                                             "wawa", "mogu", "shitou", "yan"};
    // A bone's group is the text before its first underscore, or the whole name if there is none:
    // "brid_wing_b" gives "brid" and "dici" stays as it is. A new bone has to follow this naming
    // or it will be hidden in its own animation.
    auto groupOf = [](const std::string& bone) {
        return bone.substr(0, bone.find('_') == std::string::npos ? bone.size() : bone.find('_'));
    };
    // Starts an animation with each pictured bone outside the group hidden, which is why d.bones
    // has to be filled first. Bones without pictures are left alone. The reference returned points
    // into the vector and holds only until the next call.
    auto anim = [&](std::string name, std::string group, int dur, bool loop) -> AnimDef& {
        AnimDef a{name, dur, loop, {}, {}};
        for (const auto& b : d.bones) {
            std::string g = groupOf(b.name);
            // The smoke bones have no underscore, so their group comes out as "yan1" to "yan3";
            // this folds the three into one.
            if (g.rfind("yan", 0) == 0) g = "yan";
            if (g != group && !b.displays.empty()) a.bones[b.name] = {hidden()};
        }
        d.animations.push_back(a);
        return d.animations.back();
    };
    // At 1.06 the 78 pixel picture grows by about 2.3 at each end, so raising it by 2 keeps the
    // base almost still while the spikes stretch upwards.
    anim("dici", "dici", 60, true).bones["dici"] = {scaled(0, 1, 1), scaled(30, 1.02, 1.06, 2),
                                                    scaled(60, 1, 1)};
    {
        AnimDef& a = anim("brid1", "brid", 20, true);
        a.bones["brid_wing_f"] = {at(0, -40), at(10, 35), at(20, -40)};
        a.bones["brid_wing_b"] = {at(0, -30), at(10, 40), at(20, -30)};
        a.bones["brid"] = {at(0), at(10, 0, 0, 6), at(20)};
    }
    {
        // Beats its wings twice as fast as brid1, 10 ticks against 20, and holds a steady tilt of
        // -15 in place of the bob.
        AnimDef& a = anim("brid2", "brid", 10, true);
        a.bones["brid_wing_f"] = {at(0, -55), at(5, 40), at(10, -55)};
        a.bones["brid_wing_b"] = {at(0, -45), at(5, 45), at(10, -45)};
        a.bones["brid"] = {at(0, -15), at(10, -15)};
    }
    {
        AnimDef& a = anim("brid3", "brid", 30, false);
        a.bones["brid"] = {at(0), at(30, 200, 0, -120)};
        // The parent bone brid makes the fall and the turn, but it has no picture, so the fade to
        // opacity 0 is given to each of the three pictures under it.
        a.bones["brid_body"] = {shown(0, 0), shown(30, 0, 0)};
        a.bones["brid_wing_f"] = {shown(0, 0), shown(30, 0, 0)};
        a.bones["brid_wing_b"] = {shown(0, 0), shown(30, 0, 0)};
    }
    // Squashed to 0.94, the 137 pixel tomato loses about 4 at the bottom, and the offset of -4
    // puts it back on the ground.
    anim("fanqie", "fanqie", 40, true).bones["fanqie"] = {
        scaled(0, 1, 1), scaled(20, 1.06, 0.94, -4), scaled(40, 1, 1)};
    {
        AnimDef& a = anim("shirenhua1", "shirenhua", 40, true);
        // The upper half swings open by 28 and lifts by 14 while the lower one turns the other way
        // by 12. The parent sways the whole plant at the same time, and all three return at tick
        // 40 to where they began.
        a.bones["shirenhua_top"] = {at(0, 0), at(20, -28, -8, 14), at(40, 0)};
        a.bones["shirenhua_bottom"] = {at(0, 0), at(20, 12, -4, -4), at(40, 0)};
        a.bones["shirenhua"] = {at(0, -3), at(20, 3), at(40, -3)};
    }
    {
        AnimDef& a = anim("wawa", "wawa", 30, true);
        a.bones["wawa_arm_b"] = {at(0, -30), at(15, -150), at(30, -30)};
        a.bones["wawa_arm_f"] = {at(0, 30), at(15, 150), at(30, 30)};
        a.bones["wawa"] = {scaled(0, 1, 1), scaled(15, 1.05, 0.95), scaled(30, 1, 1)};
    }
    {
        AnimDef& a = anim("mogu1", "mogu", 60, true);
        a.bones["mogu_cap"] = {at(0, -4), at(30, 4), at(60, -4)};
    }
    {
        AnimDef& a = anim("mogu2", "mogu", 30, false);
        // The stem's lower edge is at -28 - 24 = -52. Half the height brings it to -26, and the
        // offset of -26 takes it back to -52, so the mushroom is pressed flat onto the ground. It
        // stays so from tick 5 to 20, then springs up; the event at 25 falls in the middle of that
        // rise.
        a.bones["mogu"] = {scaled(0, 1, 1), scaled(5, 1.3, 0.5, -26), scaled(20, 1.3, 0.5, -26),
                           scaled(30, 1, 1)};
        a.events = {{25, "mogu"}};
    }
    anim("shitou1", "shitou", 60, true).bones["shitou"] = {at(0), at(30, 1.5), at(60)};
    {
        AnimDef& a = anim("yan", "yan", 30, false);
        for (const char* b : {"yan1", "yan2", "yan3"}) {
            // The three puffs get the same keys and differ only in where their bones sit. Each
            // grows from 0.3 to 1.8 and rises by 16; opacity is set on the last key alone, so the
            // smoke has faded out when the animation ends.
            Key k0 = scaled(0, 0.3, 0.3);
            Key k1 = scaled(15, 1.3, 1.3, 6);
            Key k2 = scaled(30, 1.8, 1.8, 16);
            k2.opacity = 0;
            a.bones[b] = {k0, k1, k2};
        }
    }
    (void)groups;
    return d;
}

// ---- Power-up effects around the hero ----
std::vector<PartPicture> effectParts() {
    auto bubble = [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w * 0.4, h * 0.35, 5, w / 2.0, h / 2.0, w / 2.0);
        // Almost clear in the middle and denser towards the rim, from 0.15 to 0.75 opacity, so the
        // hero stays visible inside the bubble.
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.15);
        cairo_pattern_add_color_stop_rgba(p, 0.75, 0.5, 0.85, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.7, 1, 0.75);
        cairo_set_source(cr, p);
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        ellipsePath(cr, w * 0.33, h * 0.28, w * 0.12, h * 0.07);
        setColour(cr, Rgb::hex(0xffffff, 0.8));
        cairo_fill(cr);
    };
    auto magnetRing = [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            cairo_new_path(cr);
            // Each arc covers 0.6 of the 1.05 radians to the next, which leaves gaps. The gaps and
            // the changing colours are what make the ring's rotation visible.
            cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 6, a, a + 0.6);
            setColour(cr, i % 2 ? Rgb::hex(0xff5a4a, 0.85) : Rgb::hex(0xffe04a, 0.85));
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
    };
    auto streaks = [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 6; ++i) {
            // (i * 3) % 5 runs 0, 3, 1, 4, 2, 0, which varies the lengths without random numbers:
            // from 0.5 to 0.82 of the width, or 75 to 123 pixels at 150. All streaks end at the
            // right edge and fade out to the left.
            double y = 10 + i * (h - 20) / 5.0, len = w * (0.5 + 0.08 * ((i * 3) % 5));
            cairo_pattern_t* p = cairo_pattern_create_linear(w - len, 0, w, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.7, 0.9);
            cairo_set_source(cr, p);
            cairo_move_to(cr, w - len, y);
            cairo_line_to(cr, w, y);
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            cairo_pattern_destroy(p);
        }
    };
    auto aura = [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w / 2.0, h * 0.6, 5, w / 2.0, h / 2.0, w / 2.0);
        // The gradient is clear at both ends and strongest at 0.6, so the glow has neither a hard
        // edge nor a bright core over the hero.
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.3, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.6, 0.1, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0.0, 0.0);
        cairo_set_source(cr, p);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.15, h * 0.9);
        for (int i = 0; i <= 6; ++i) {
            double x = w * (0.15 + i * 0.7 / 6);
            // Even steps make the flame tips and odd ones the dips between them. At a height of
            // 140 the tips lie at 7, 27, 17 and 7 and the dips at 35.
            cairo_line_to(cr, x, i % 2 ? h * 0.25 : h * 0.05 + (i % 3) * 10);
        }
        cairo_line_to(cr, w * 0.85, h * 0.9);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    return {{"texiao_hudun.png", 130, 130, bubble},
            {"texiao_citie.png", 124, 124, magnetRing},
            {"texiao_bocai.png", 150, 100, streaks},
            {"texiao_jineng.png", 140, 140, aura}};
}

// Has one bone per effect and one animation per combination of effects, so several can show at
// once by playing a single animation.
ArmatureDef effectRig() {
    ArmatureDef d;
    d.name = "texiao1";
    d.width = 85;
    d.height = 85;
    d.bones = {{"bocai", "", -60, 0, 0, {"texiao_bocai.png"}},
               {"jineng", "", 0, 8, 1, {"texiao_jineng.png"}},
               {"citie", "", 0, 0, 2, {"texiao_citie.png"}},
               {"hudun", "", 0, 0, 3, {"texiao_hudun.png"}}};
    // The flags run shield ring first: hudun, citie, bocai, jineng, which is not the order of the
    // words in the animation names. Each call gives keys to all four bones, hidden where the flag
    // is false, so no effect is left undefined in a combination.
    auto add = [&](std::string name, bool hudun, bool citie, bool bocai, bool jineng) {
        AnimDef a{name, 40, true, {}, {}};
        a.bones["hudun"] =
            hudun ? std::vector<Key>{scaled(0, 1, 1), scaled(20, 1.06, 1.06), scaled(40, 1, 1)}
                  : std::vector<Key>{hidden()};
        // One full turn per loop; 360 looks like 0, so the repeat isn't seen.
        a.bones["citie"] =
            citie ? std::vector<Key>{at(0), at(40, 360)} : std::vector<Key>{hidden()};
        // The streaks shake within the first 10 ticks and then stay in place until the loop ends
        // at 40.
        a.bones["bocai"] = bocai ? std::vector<Key>{at(0, 0, 0, -3), at(5, 0, -6, 3),
                                                    at(10, 0, 0, -3), at(40, 0, 0, -3)}
                                 : std::vector<Key>{hidden()};
        if (jineng) {
            // Pulses twice per loop, largest at ticks 10 and 30 and back to normal size at 20 and
            // 40.
            Key k0 = scaled(0, 1, 1);
            Key k1 = scaled(10, 1.1, 1.15, 4);
            k1.opacity = 200;
            a.bones["jineng"] = {k0, k1, scaled(20, 1, 1), scaled(30, 1.1, 1.15, 4),
                                 scaled(40, 1, 1)};
        } else {
            a.bones["jineng"] = {hidden()};
        }
        d.animations.push_back(a);
    };
    // With all flags false each bone is hidden, so this animation shows nothing.
    add("kongxian", false, false, false, false);
    add("hudun", true, false, false, false);
    add("citie", false, true, false, false);
    add("citieAndhudun", true, true, false, false);
    add("citieAndbocai", false, true, true, false);
    add("citieAndbocaiAndhudun", true, true, true, false);
    add("jineng", false, false, false, true);
    add("jinengAndcitie", false, true, false, true);
    add("jinengAndhudun", true, false, false, true);
    add("jinengAndhudunAndcitie", true, true, false, true);
    return d;
}

// ---- Pets: one armature, a look per kind (display index = kind) ----
struct PetLook {
    // Names the animation that petRig creates for this kind.
    const char* anim;
    uint32_t colour;
    int ears;   // 0 round, 1 pointy, 2 antennae, 3 none
    int wings;  // 0 none, 1 feathered, 2 bat, 3 propeller
};
// A row's position is the pet's kind: row 4 gives "pet4_body.png", display 4 and the goggles.
// Inserting or moving a row renumbers the pictures behind it and shifts the details that petParts
// picks by number, so new kinds belong at the end. The loops in petParts and petRig repeat the
// count of 14 and have to follow.
const PetLook kPets[14] = {
    {"adai", 0xffb84a, 0, 0},       {"tanlangui", 0x6ad08a, 3, 0},
    {"bingbing", 0x9ae0ff, 1, 1},   {"zhenshizhiyan", 0xc88aff, 2, 0},
    {"zhandouji", 0x8a9ab8, 3, 3},  {"fengyan", 0xff8a5a, 1, 1},
    {"jinlaoban", 0xffd83a, 0, 0},  {"fengzhongyun", 0xf0f4ff, 0, 1},
    {"zhuanzhuan", 0xff7ab8, 1, 0}, {"sishen", 0x5a4a7a, 1, 2},
    {"xunmengdie", 0xb8f07a, 2, 1}, {"siyechong", 0x4ac84a, 2, 0},
    {"youhun", 0xd0d8f0, 3, 2},     {"feiji", 0xe84a3a, 3, 3},
};

// Makes two pictures per kind, a body and a wing, 28 in all.
std::vector<PartPicture> petParts() {
    std::vector<PartPicture> parts;
    for (int k = 0; k < 14; ++k) {
        PetLook p = kPets[k];
        Rgb c = Rgb::hex(p.colour);
        std::string n = "pet" + std::to_string(k) + "_";
        parts.push_back(
            {n + "body.png", 54, 50, [c, p, k](cairo_t* cr, int w, int h) {
                 double cx = w / 2.0, cy = h * 0.55;
                 // Ears and antennae come before the body, whose fill then hides their roots.
                 if (p.ears == 0 || p.ears == 1)
                     for (int s = -1; s <= 1; s += 2) {
                         cairo_new_path(cr);
                         if (p.ears == 0) {
                             cairo_arc(cr, cx + s * w * 0.28, cy - h * 0.3, w * 0.12, 0, 2 * M_PI);
                         } else {
                             cairo_move_to(cr, cx + s * w * 0.12, cy - h * 0.3);
                             cairo_line_to(cr, cx + s * w * 0.32, cy - h * 0.55);
                             cairo_line_to(cr, cx + s * w * 0.36, cy - h * 0.2);
                             cairo_close_path(cr);
                         }
                         fillShape(cr, c.lighter(0.2), c.darker(0.1), 0, h, 2.5);
                     }
                 if (p.ears == 2)
                     for (int s = -1; s <= 1; s += 2) {
                         cairo_move_to(cr, cx + s * 5, cy - h * 0.3);
                         cairo_line_to(cr, cx + s * 12, 4);
                         setColour(cr, outlineColour());
                         cairo_set_line_width(cr, 2.5);
                         cairo_stroke(cr);
                         ellipsePath(cr, cx + s * 12, 5, 3.5, 3.5);
                         setColour(cr, Rgb::hex(0xffe04a));
                         cairo_fill(cr);
                     }
                 ellipsePath(cr, cx, cy, w * 0.4, h * 0.38);
                 fillRound(cr, c.lighter(0.35), c, cx, cy, w * 0.4, 3);
                 for (int s = -1; s <= 1; s += 2) {
                     // Kinds 0, 3, 6, 9 and 12 get flat eyes 2 pixels in vertical radius, the
                     // others taller ones of 4.5.
                     ellipsePath(cr, cx + s * w * 0.14, cy - 2, 3.5, k % 3 == 0 ? 2.0 : 4.5);
                     setColour(cr, outlineColour());
                     cairo_fill(cr);
                 }
                 ellipsePath(cr, cx, cy + h * 0.14, 4, 2.5);
                 setColour(cr, Rgb::hex(0xff6a8a));
                 cairo_fill(cr);
                 if (k == 4 || k == 13) {  // goggles on the fighter pets
                     cairo_rectangle(cr, cx - w * 0.3, cy - 7, w * 0.6, 4);
                     setColour(cr, outlineColour());
                     cairo_fill(cr);
                 }
             }});
        parts.push_back({n + "wing.png", 34, 26, [c, p](cairo_t* cr, int w, int h) {
                             // A pet without wings still needs a picture here, because petRig
                             // lists a wing file for each kind and picks it by the kind's number.
                             if (p.wings == 0) {  // a little tail instead
                                 ellipsePath(cr, w / 2.0, h / 2.0, w * 0.22, h * 0.25);
                                 fillRound(cr, c.lighter(0.4), c.darker(0.1), w / 2.0, h / 2.0,
                                           w * 0.22, 2.5);
                                 return;
                             }
                             Rgb wc = p.wings == 2   ? Rgb::hex(0x3a2a4a)
                                      : p.wings == 3 ? Rgb::hex(0xd0d8e0)
                                                     : c.lighter(0.5);
                             cairo_new_path(cr);
                             if (p.wings == 3) {
                                 // The propeller is a bar through the middle of the picture, so
                                 // that it spins evenly when the bone turns.
                                 roundRectPath(cr, 2, h / 2.0 - 4, w - 4, 8, 4);
                             } else {
                                 cairo_move_to(cr, 3, h - 3);
                                 cairo_curve_to(cr, w * 0.2, 2, w * 0.7, 2, w - 3, h * 0.3);
                                 cairo_line_to(cr, w * 0.7, h * 0.55);
                                 cairo_line_to(cr, w * 0.8, h * 0.75);
                                 cairo_close_path(cr);
                             }
                             fillShape(cr, wc.lighter(0.2), wc, 0, h, 2.5);
                         }});
    }
    return parts;
}

// All pets share one skeleton whose bones list the pictures of all kinds in order. An animation
// selects a pet by showing display k on the body and on both wing bones, which use the same list
// of pictures.
ArmatureDef petRig() {
    ArmatureDef d;
    d.name = "chongwu1";
    d.width = 60;
    d.height = 60;
    std::vector<std::string> bodies, wings;
    for (int k = 0; k < 14; ++k) {
        bodies.push_back("pet" + std::to_string(k) + "_body.png");
        wings.push_back("pet" + std::to_string(k) + "_wing.png");
    }
    d.bones = {{"root", "", 0, 0, 0, {}},
               {"wing_b", "root", -14, 8, 1, wings},
               {"body", "root", 0, 0, 2, bodies},
               {"wing_f", "root", -8, 4, 3, wings}};
    for (int k = 0; k < 14; ++k) {
        AnimDef a{kPets[k].anim, 30, true, {}, {}};
        Key b0 = shown(0, k), b1 = shown(15, k), b2 = shown(30, k);
        // The body rises by 6 halfway and is back at the end, one bob per loop.
        b1.y = 6;
        a.bones["body"] = {b0, b1, b2};
        bool flap = kPets[k].wings != 0;
        // Propellers turn from -180 to 180, a full circle, and wings beat by 35 to each side. For
        // a pet without wings this value goes unused, as flap is false and its tail wags by 10.
        double amp = kPets[k].wings == 3 ? 180 : 35;
        for (const char* wname : {"wing_b", "wing_f"}) {
            Key w0 = shown(0, k), w1 = shown(kPets[k].wings == 3 ? 30 : 7, k),
                w2 = shown(kPets[k].wings == 3 ? 30 : 15, k);
            w0.rotation = flap ? -amp : -10;
            w1.rotation = flap ? amp : 10;
            w2.rotation = flap ? -amp : -10;
            w1.y = b1.y / 2;
            std::vector<Key> keys = {w0, w1};
            // Propellers keep just the two keys at 0 and 30, one steady turn. The rest get five,
            // at 0, 7, 15, 22 and 30, which makes two beats per loop and ends where it began.
            if (kPets[k].wings != 3) {
                Key w3 = shown(22, k), w4 = shown(30, k);
                w3.rotation = flap ? amp : 10;
                w4.rotation = flap ? -amp : -10;
                keys = {w0, w1, w2, w3, w4};
            }
            a.bones[wname] = keys;
        }
        d.animations.push_back(a);
    }
    return d;
}

}  // namespace

namespace {
// Declared ahead because characterFigure needs it, while the table it reads stands further down.
const Look& lookOf(int i);
}

// Composes a still figure from the same painters as the rig, without using the armature. The
// painter captures the look's number, not the look itself, and fetches the look when it draws.
DrawFn characterFigure(int look, bool running, bool facingLeft) {
    return [look, running, facingLeft](cairo_t* cr, int w, int h) {
        const Look& l = lookOf(look);
        // The parts at their armature sizes in a 70 x 130 box, scaled to the height.
        const double k = h / 130.0;
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, 0);
        // A negative x scale mirrors the figure. It works in place because the origin was moved to
        // the middle of the box first.
        cairo_scale(cr, facingLeft ? -k : k, k);
        // Puts the top centre of a picture at (x, y) and turns it around that point, which is the
        // joint for arms and legs. The shift by half the width must come last in the code, since
        // it applies to the picture before the turn.
        auto part = [cr](const DrawFn& fn, int pw, int ph, double x, double y, double turn) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, turn);
            cairo_translate(cr, -pw / 2.0, 0);
            fn(cr, pw, ph);
            cairo_restore(cr);
        };
        // In radians, unlike the degrees of the armature keys: 0.55 is about 31 degrees and 0.08
        // about 5. Even a standing figure gets a slight spread.
        const double swing = running ? 0.55 : 0.08;
        // Later parts cover earlier ones, so the order of these calls matters: the leg and arm at
        // negative x go behind the torso, the other two in front, and the head last. Each arm
        // swings against the leg of its side and 1.2 times as far.
        part(limb(l.limb, true), 18, 30, -8, 98, swing);
        part(limb(l.limb, false), 16, 30, -20, 66, -swing * 1.2);
        part(torso(l), 44, 44, 0, 62, running ? 0.12 : 0);
        part(limb(l.limb, true), 18, 30, 8, 98, -swing);
        part(limb(l.limb, false), 16, 30, 20, 66, swing * 1.2);
        part(headPicture(l, false), 60, 62, running ? 4 : 0, 6, running ? 0.1 : 0);
        cairo_restore(cr);
    };
}

namespace {
// The order is part of the interface: characterFigure's look number is an index into this table.
// The position also has no link to accessory, which is set separately in each row.
const Look kLooks[] = {
    {"nian1", Rgb::hex(0xe8402a), Rgb::hex(0xffd86a), Rgb::hex(0xd8302a), Rgb::hex(0xf05a3a),
     Rgb::hex(0xffd040), 0},
    {"chazimo", Rgb::hex(0x4ab85a), Rgb::hex(0xd8f8b0), Rgb::hex(0x3a9a4a), Rgb::hex(0xffd8b8),
     Rgb::hex(0x6a3ab8), 1},
    {"doubi", Rgb::hex(0x3a8fe0), Rgb::hex(0xbfe4ff), Rgb::hex(0x2a70c0), Rgb::hex(0xffd8b8),
     Rgb::hex(0xf29a1a), 2},
    {"tufei", Rgb::hex(0x8a5a3a), Rgb::hex(0xd8b890), Rgb::hex(0x6a4028), Rgb::hex(0xe8b890),
     Rgb::hex(0x3a2418), 3},
};
const Look& lookOf(int i) {
    // A number outside 0 to 3 falls back to the first look instead of reading past the table. The
    // reference stays valid for the whole run because the table is static.
    return kLooks[i >= 0 && i < 4 ? i : 0];
}
}  // namespace

void describeCharacters(Content& c) {
    // Rig and pictures are built from the same look, which keeps their file names in step. A row
    // added to kLooks is registered here by itself, but lookOf has its own limit of 4.
    for (const Look& l : kLooks) addArmature(c, characterRig(l), characterParts(l));
    addArmature(c, enemyRig(), enemyParts());
    addArmature(c, effectRig(), effectParts());
    addArmature(c, petRig(), petParts());
}

}  // namespace assetgen
