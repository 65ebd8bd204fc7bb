#pragma once
// Files and frames of the intro comic. The intro is built before the start-up
// search paths exist, so its files are named from the resource root.

namespace IntroAssets {

inline constexpr const char* kAtlas = "ui/animation.plist";
/// The seven panels, in the order they fade in (tags 0 to 6).
inline constexpr const char* kPanels[7] = {"mh01.png", "mh02.png", "mh03.png", "mh04.png",
                                           "mh05.png", "mh06.png", "mh07.png"};
inline constexpr int kPanelCount = 7;
/// The "tap to go on" prompt (a picture file, tag 7).
inline constexpr const char* kPrompt = "ui/animation_font.png";
inline constexpr int kPromptTag = 7;

}  // namespace IntroAssets
