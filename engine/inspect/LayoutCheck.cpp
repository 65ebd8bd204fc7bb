/*
 * Finds labels that are covered, cut off, overlapping or too faint in a scene as it is really
 * drawn. It records the draw list, builds coverage masks for each label, and judges position in
 * drawing order: later entries can hide a label, earlier ones can be what it sits on. Labels that
 * pass the visibility filter are collected first, and the geometric checks and the contrast check
 * all work on that collection. Contrast comes last because it needs two grabbed frames, one with
 * the labels and one taken while they are switched off.
 */
#include "engine/inspect/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/Director.h"
#include "engine/inspect/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/text/GlyphLabel.h"
#include "engine/text/LabelTTF.h"

namespace eng {
namespace {

constexpr float kInk = 0.5f;           // coverage that counts as ink
constexpr float kSolid = 0.75f;        // coverage of a glyph's inside (for colour)
constexpr float kHiddenShare = 0.15f;  // below this share visible, a label is hidden

/// The layer a node belongs to (its nearest Layer ancestor, or the root).
const Node* layerOf(const Node* n) {
    // Starts at the parent, so a node is not its own layer. Without a Layer above it the result is
    // the topmost ancestor, and null for a node that has no parent.
    const Node* p = n->getParent();
    while (p && !dynamic_cast<const Layer*>(p) && p->getParent()) p = p->getParent();
    return p;
}

bool isLabel(const Node* n) {
    return dynamic_cast<const LabelTTF*>(n) || dynamic_cast<const GlyphLabel*>(n);
}

std::string textOf(const Node* n) {
    if (auto* t = dynamic_cast<const LabelTTF*>(n)) return t->getString();
    if (auto* g = dynamic_cast<const GlyphLabel*>(n)) return g->getString();
    return {};
}

// Length of the transformed y axis, so rotation does not change the result: c = 3 and d = 4 give a
// scale of 5.
float worldScaleY(const Node* n) {
    const AffineTransform w = n->getNodeToWorldTransform();
    return std::sqrt(w.c * w.c + w.d * w.d);
}

/// Height of the text in screen pixels: the font size, or the tallest glyph.
float textPixels(const Node* n) {
    if (auto* t = dynamic_cast<const LabelTTF*>(n)) return t->getFontSize() * worldScaleY(n);
    float tallest = 0;
    if (auto* g = dynamic_cast<const GlyphLabel*>(n))
        for (size_t i = 0; i < g->getGlyphCount(); ++i)
            tallest = std::max(tallest, g->getGlyph(i).box.size.height);
    return tallest * worldScaleY(n);
}

const char* className(const Node* n) {
    if (dynamic_cast<const LabelTTF*>(n)) return "LabelTTF";
    if (dynamic_cast<const GlyphLabel*>(n)) return "GlyphLabel";
    return "picture";
}

std::string place(const Rect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "at (%d, %d)", static_cast<int>(std::lround(r.getMidX())),
                  static_cast<int>(std::lround(r.getMidY())));
    return buf;
}

/// A picture by what names it best: its tag, its size and where it is.
std::string pictureName(const DrawnNode& d) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "picture tag %d, %dx%d ", d.node->getTag(),
                  static_cast<int>(d.bounds.size.width), static_cast<int>(d.bounds.size.height));
    return buf + place(d.bounds);
}

// What the checks need to know about one label. The three masks are made from the same bounds and
// so share one window: index k means the same pixel in each of them.
struct ShownLabel {
    size_t entry = 0;  // index in the draw list
    Node* node = nullptr;
    std::string text;
    std::string name;
    CoverageMask ink;        // the label's own coverage
    CoverageMask hidden;     // coverage of what is drawn after it
    CoverageMask ownHidden;  // the same, by pictures of its own layer only
    Rect inkBox;             // visible ink, screen pixels
    int inkPixels = 0;       // visible
    int coveredPixels = 0;   // all, visible or not
    bool offScreen = false;
};

// Box around the pixels that are inked and not hidden by something drawn later; an empty Rect when
// there are none.
Rect inkBoxOf(const ShownLabel& s) {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = s.ink.y0; y < s.ink.y0 + s.ink.height; ++y)
        for (int x = s.ink.x0; x < s.ink.x0 + s.ink.width; ++x)
            if (s.ink.at(x, y) >= kInk && s.hidden.at(x, y) < kInk) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // The + 1 counts the last pixel's own width: ink in columns 3 to 5 is 3 wide, not 2.
    return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1));
}

// The same text drawn twice with centres at most 3 px apart on each axis counts as a label and its
// shadow, which are meant to overlap.
bool isShadowPair(const ShownLabel& a, const ShownLabel& b) {
    if (a.text != b.text) return false;
    return std::fabs(a.inkBox.getMidX() - b.inkBox.getMidX()) <= 3.f &&
           std::fabs(a.inkBox.getMidY() - b.inkBox.getMidY()) <= 3.f;
}

Rect grow(const Rect& r, float by) {
    return Rect(r.getMinX() - by, r.getMinY() - by, r.size.width + 2 * by, r.size.height + 2 * by);
}

// Rectangles that merely share an edge have an overlap of 0.
float overlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0.f;
}

// Reads the brightness of a grabbed frame at a design pixel. `sx` and `sy` are frame pixels per
// design pixel, so the frame may be larger or smaller than the design size.
struct Sampler {
    const Frame& frame;
    float sx, sy;
    double luminance(int x, int y) const {
        // Takes the pixel's centre and flips y, as design y points up while frame rows start at
        // the top. At scale 1 and height 720, y = 0 gives 719.5, row 719, and y = 719 gives row 0.
        const int fx = std::clamp(static_cast<int>((x + 0.5f) * sx), 0, frame.width - 1);
        const int fy =
            std::clamp(static_cast<int>(frame.height - (y + 0.5f) * sy), 0, frame.height - 1);
        const uint8_t* p = &frame.rgba[(static_cast<size_t>(fy) * frame.width + fx) * 4];
        return relativeLuminance(p[0], p[1], p[2]);
    }
};

}  // namespace

// Undoes the sRGB curve for each channel, then weights the linear values. The weights add up to 1,
// so black gives 0 and white gives 1.
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b) {
    auto lin = [](uint8_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// The order of the arguments does not matter. Equal luminances give 1, and white against black
// gives 1.05 / 0.05 = 21.
double contrastRatio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The unit of `figure` depends on the kind: an area for Overlap, a share from 0 to 1 for Overflow
// and Covered (0.25 prints as 25%), a ratio for Contrast.
std::string LayoutIssue::describe() const {
    char fig[96];
    switch (kind) {
        case Kind::Overlap:
            std::snprintf(fig, sizeof fig, "overlaps by %.0f px²", figure);
            return label + " " + fig + " with " + other;
        case Kind::Overflow:
            std::snprintf(fig, sizeof fig, "overflows by %.0f%% of its ink", figure * 100);
            return label + " " + fig + " off " + other;
        case Kind::Covered:
            std::snprintf(fig, sizeof fig, "is %.0f%% covered", figure * 100);
            return label + " " + fig + " by " + other;
        case Kind::Contrast:
            std::snprintf(fig, sizeof fig, "has contrast %.2f:1 (needs %.1f:1)", figure, limit);
            return label + " " + fig;
    }
    return label;
}

// Leaves the tree as it found it, apart from hiding labels for the second grab, so `grab` has to
// draw the scene anew on each call. Issues found before a failed grab are still returned.
std::vector<LayoutIssue> checkLayout(Node* root, const FrameGrab& grab, const LayoutRules& rules) {
    std::vector<LayoutIssue> issues;
    const std::vector<DrawnNode> drawn = recordDrawList(root);
    const Size design = Director::getInstance()->getDesignResolutionSize();
    const int sw = static_cast<int>(design.width), sh = static_cast<int>(design.height);
    const Rect screen(0, 0, design.width, design.height);

    // Which labels show, and their ink.
    std::vector<ShownLabel> shown;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const DrawnNode& d = drawn[i];
        // Labels fainter than 8 of 255 are treated as not shown.
        if (!isLabel(d.node) || d.node->getDisplayedOpacity() < 8) continue;
        ShownLabel s;
        s.entry = i;
        s.node = d.node;
        s.text = textOf(d.node);
        if (s.text.find_first_not_of(" \n\t") == std::string::npos) continue;
        s.ink = emptyMask(d.bounds, sw, sh);
        accumulateCoverage(d, s.ink);
        s.hidden = emptyMask(d.bounds, sw, sh);
        s.ownHidden = emptyMask(d.bounds, sw, sh);
        // Only entries after the label can lie over it. Other labels are left out because text on
        // text is handled by the overlap check.
        for (size_t j = i + 1; j < drawn.size(); ++j)
            if (!isLabel(drawn[j].node) && drawn[j].bounds.intersectsRect(d.bounds)) {
                accumulateCoverage(drawn[j], s.hidden);
                if (layerOf(drawn[j].node) == layerOf(d.node))
                    accumulateCoverage(drawn[j], s.ownHidden);
            }
        for (float a : s.ink.alpha) s.coveredPixels += a >= kInk;
        // Leaving here also keeps the divisions by coveredPixels further down from dividing by
        // zero.
        if (s.coveredPixels == 0) continue;
        s.inkBox = inkBoxOf(s);
        for (size_t k = 0; k < s.ink.alpha.size(); ++k)
            s.inkPixels += s.ink.alpha[k] >= kInk && s.hidden.alpha[k] < kInk;
        // A label with 200 ink pixels needs at least 30 visible ones. Below that it counts as
        // deliberately hidden and takes part in none of the checks.
        if (s.inkPixels < kHiddenShare * s.coveredPixels) continue;
        // Uses the bounds after clipping, so rows scrolled out of a table view do not count as off
        // the screen. One pixel of slack absorbs rounding.
        s.offScreen = d.bounds.getMinX() < screen.getMinX() - 1 ||
                      d.bounds.getMaxX() > screen.getMaxX() + 1 ||
                      d.bounds.getMinY() < screen.getMinY() - 1 ||
                      d.bounds.getMaxY() > screen.getMaxY() + 1;
        s.name = "\"" + s.text + "\" (" + className(d.node) + " " + place(s.inkBox) + ")";
        shown.push_back(std::move(s));
    }

    for (const ShownLabel& s : shown) {
        // Covered: by a picture of its own screen (a pop-up over the screen
        // is not a fault of the screen); named by the one hiding the most.
        int ownHiddenPixels = 0;
        for (size_t k = 0; k < s.ink.alpha.size(); ++k)
            ownHiddenPixels += s.ink.alpha[k] >= kInk && s.ownHidden.alpha[k] >= kInk;
        const double hiddenShare = static_cast<double>(ownHiddenPixels) / s.coveredPixels;
        if (hiddenShare > rules.coverTolerance) {
            // The label's own index stands for "no picture found yet"; the search starts behind
            // it, so no picture can have that value.
            size_t worst = s.entry;
            int worstPixels = 0;
            for (size_t j = s.entry + 1; j < drawn.size(); ++j) {
                if (isLabel(drawn[j].node) || layerOf(drawn[j].node) != layerOf(s.node) ||
                    !drawn[j].bounds.intersectsRect(drawn[s.entry].bounds))
                    continue;
                // Measures each picture alone. Two pictures of coverage 0.4 hide a pixel together
                // (0.64) though neither reaches 0.5, so the search may find no culprit and the
                // issue then says "a picture".
                CoverageMask m = emptyMask(drawn[s.entry].bounds, sw, sh);
                accumulateCoverage(drawn[j], m);
                int n = 0;
                for (size_t k = 0; k < m.alpha.size(); ++k)
                    n += m.alpha[k] >= kInk && s.ink.alpha[k] >= kInk;
                if (n > worstPixels) worstPixels = n, worst = j;
            }
            issues.push_back({LayoutIssue::Kind::Covered, s.name, s.text,
                              worst != s.entry ? pictureName(drawn[worst]) : "a picture",
                              hiddenShare, 0});
        }
        // Overflow: off the screen, or off the picture it sits on.
        if (s.offScreen) {
            // The share is a fixed 1.0 here: nothing is measured for labels that leave the screen.
            issues.push_back({LayoutIssue::Kind::Overflow, s.name, s.text, "the screen", 1.0, 0});
        } else if (s.inkPixels > 0) {
            const int cx = static_cast<int>(s.inkBox.getMidX()),
                      cy = static_cast<int>(s.inkBox.getMidY());
            const float inkArea = s.inkBox.size.width * s.inkBox.size.height;
            // Walks backwards from the entry just before the label down to 0, so the nearest
            // picture beneath is tried first. The decrement inside the test keeps the unsigned
            // index from wrapping within the loop.
            for (size_t j = s.entry; j-- > 0;) {
                const DrawnNode& under = drawn[j];
                // Only a picture of the label's own layer can be what it sits on
                // (not a scrolling background behind a HUD, say).
                if (isLabel(under.node) || layerOf(under.node) != layerOf(s.node) ||
                    !under.bounds.containsPoint({cx + 0.5f, cy + 0.5f}) ||
                    under.bounds.size.width * under.bounds.size.height < inkArea)
                    continue;
                CoverageMask m = emptyMask(drawn[s.entry].bounds, sw, sh);
                accumulateCoverage(under, m);
                // Being inside the bounds is not enough: a picture that is transparent at the
                // middle of the text cannot be its background.
                if (m.at(cx, cy) < kInk) continue;
                // Counts visible ink on pixels the picture does not cover. With 400 visible ink
                // pixels, 20 of them outside give a share of 0.05.
                int outside = 0;
                for (size_t k = 0; k < m.alpha.size(); ++k)
                    outside +=
                        s.ink.alpha[k] >= kInk && s.hidden.alpha[k] < kInk && m.alpha[k] < kInk;
                const double share = static_cast<double>(outside) / s.inkPixels;
                if (share > rules.overflowTolerance)
                    issues.push_back({LayoutIssue::Kind::Overflow, s.name, s.text,
                                      pictureName(under), share, 0});
                // The first picture that qualifies decides, whether or not the label overflows it;
                // anything further down is hidden behind it or irrelevant.
                break;
            }
        }
    }

    // Overlap: ink boxes that meet (1 px apart counts).
    for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b) {
            // Growing one box makes touching boxes count. Boxes 0..10 and 10..20 of equal height
            // 10 overlap by 1 x 10, and the reported figure of 10 includes that margin.
            const float area = overlapArea(grow(shown[a].inkBox, 1), shown[b].inkBox);
            if (area <= 0 || isShadowPair(shown[a], shown[b])) continue;
            issues.push_back(
                {LayoutIssue::Kind::Overlap, shown[a].name, shown[a].text, shown[b].name, area, 0});
        }

    // Contrast: the frame as drawn against the frame without labels.
    Frame with, without;
    if (!grab(with)) {
        issues.push_back({LayoutIssue::Kind::Contrast, "(no frame)", "", "", 0, 0});
        return issues;
    }
    // Holds just the labels switched off here, so that turning them all on again restores the
    // earlier state.
    std::vector<Node*> hiddenNow;
    for (const DrawnNode& d : drawn)
        if (isLabel(d.node) && d.node->isVisible()) {
            d.node->setVisible(false);
            hiddenNow.push_back(d.node);
        }
    const bool ok = grab(without);
    // Must come before the test of `ok`, or a failed grab would return with the labels still
    // hidden.
    for (Node* n : hiddenNow) n->setVisible(true);
    // Both frames are read at the same design pixels, so they must have the same size to be
    // comparable.
    if (!ok || without.width != with.width || without.height != with.height) {
        issues.push_back({LayoutIssue::Kind::Contrast, "(no frame without labels)", "", "", 0, 0});
        return issues;
    }
    const Sampler drawnPx{with, with.width / design.width, with.height / design.height};
    const Sampler behindPx{without, without.width / design.width, without.height / design.height};
    for (const ShownLabel& s : shown) {
        std::vector<double> ratios;
        // Solid pixels are preferred because soft edges blend text and background and would
        // understate the contrast. Glyphs too thin to have any fall back to the lower ink
        // threshold.
        for (float threshold : {kSolid, kInk}) {
            for (int y = s.ink.y0; y < s.ink.y0 + s.ink.height; ++y)
                for (int x = s.ink.x0; x < s.ink.x0 + s.ink.width; ++x)
                    if (s.ink.at(x, y) >= threshold && s.hidden.at(x, y) < 1 - kSolid)
                        ratios.push_back(
                            contrastRatio(drawnPx.luminance(x, y), behindPx.luminance(x, y)));
            if (!ratios.empty()) break;
        }
        // No pixel was inked and clear of later pictures, so there is nothing to judge.
        if (ratios.empty()) continue;
        // The contrast a third of the solid ink reaches: an outline alone (or a
        // fill alone) carries a glyph, a thin rim of either does not.
        const size_t third = ratios.size() * 2 / 3;
        // Sorts only as far as needed to put the right value at `third`. With 9 ratios that is
        // index 6, so indices 6 to 8, a third of them, are at least as high. The index stays below
        // the size even for one ratio.
        std::nth_element(ratios.begin(), ratios.begin() + third, ratios.end());
        const double figure = ratios[third];
        // The text height includes the node's scale, so a small font on an enlarged node can
        // qualify for the large-text limit.
        const double need =
            textPixels(s.node) >= rules.largeTextPx ? rules.minContrastLarge : rules.minContrast;
        if (figure < need)
            issues.push_back({LayoutIssue::Kind::Contrast, s.name, s.text, "", figure, need});
    }
    return issues;
}

}  // namespace eng
