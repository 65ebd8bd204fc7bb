#pragma once
// LayoutCheck: what a player would call a broken screen, measured on a live
// scene and its render. Over every text label that shows (LabelTTF and the
// glyph labels; a label hidden behind a pop-up does not show) it finds:
//
// - Overlap: two labels whose ink (the pixels they put on screen, 1 px of
//   margin) meet. A copy of a label offset by at most 3 px (a drop shadow)
//   is not an overlap.
// - Overflow: ink outside the picture the label sits on (the topmost picture
//   of the label's layer drawn before it that covers the middle of its ink
//   and is at least as big as the ink), or off the screen. The figure is the share of its ink
//   outside.
// - Covered: a picture of the label's own layer drawn after it hides part of
//   its ink (a pop-up over the screen is not a fault of the screen). A label
//   less than 15 % visible counts as hidden, not covered.
// - Contrast: over the label's solid ink pixels, the contrast ratio (relative
//   luminance, (L1 + 0.05) / (L2 + 0.05)) between the pixel as drawn and the
//   same pixel drawn without any label; the figure is the ratio that a third
//   of them reach (an outlined glyph reads by its fill or by its outline, a
//   thin rim of either does not carry it); at least 4.5, or 3 for text 24 px
//   and larger.
//
// The render comes from the caller: `grab` draws the running scene as it is
// now into a frame (HeadlessBackend::renderFrame + getSurface, or any
// software renderer). The check draws twice, once with every label hidden,
// and leaves the scene as it found it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Node;

/// RGBA pixels, rows from the top; width x height over the design size.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

using FrameGrab = std::function<bool(Frame& out)>;

struct LayoutIssue {
    enum class Kind { Overlap, Overflow, Covered, Contrast };
    Kind kind = Kind::Overlap;
    std::string label;  ///< the label: its text, class and place
    std::string text;   ///< the label's text alone (for exceptions)
    std::string other;  ///< the other label, or the picture concerned
    double figure = 0;  ///< overlap in px², share outside / hidden (0..1), contrast ratio
    double limit = 0;   ///< the contrast it needed (Contrast only)
    /// One line: kind, label, figure, other.
    std::string describe() const;
};

struct LayoutRules {
    double minContrast = 4.5;
    double minContrastLarge = 3.0;
    float largeTextPx = 24.f;
    double overflowTolerance = 0.02;  ///< share of ink that may stray (anti-aliasing)
    double coverTolerance = 0.03;     ///< share of ink that may be hidden
};

/// The issues of the screen under `root` (normally the running scene).
/// Empty when `grab` fails (and one Contrast issue says so).
std::vector<LayoutIssue> checkLayout(Node* root, const FrameGrab& grab,
                                     const LayoutRules& rules = {});

/// Relative luminance (0..1) of an sRGB colour, and the contrast ratio of two.
double relativeLuminance(uint8_t r, uint8_t g, uint8_t b);
double contrastRatio(double luminanceA, double luminanceB);

}  // namespace eng
