#pragma once
// RewardToast: the short notice that tells the player what a claim gave
// them ("领取成功" with the reward's picture and "×count"), shown in the
// middle of `parent` for a moment, then faded out and removed. It takes no
// touches: the screen under it stays usable.

#include <string>

namespace eng {
class Node;
}

namespace RewardToast {

inline constexpr const char* kReceived = "领取成功";
inline constexpr float kShowSeconds = 2.f;  ///< fully shown, before it fades
inline constexpr float kFadeSeconds = 0.5f;
inline constexpr int kTag = 7301;  ///< the toast's tag on its parent

/// Shows the toast on `parent` (`picture` may be empty: the count alone).
/// Returns the toast node (owned by `parent`), or null when it cannot be built.
eng::Node* show(eng::Node* parent, const std::string& picture, int count, int z);

}  // namespace RewardToast
