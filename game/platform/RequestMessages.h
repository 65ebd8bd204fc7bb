#pragma once
// What the player is told when a request of theirs did not succeed: a lost
// request gets the fixed "网络不稳定" under "温馨提示"; a refusal gets the
// server's own text (or "操作失败,请稍后再试" when it gave none) under "提示".
// The screens call it with the tag of their own request, so another
// request's outcome never speaks for theirs. Main thread.

namespace RequestMessages {

inline constexpr const char* kNetworkUnstable = "网络不稳定";
inline constexpr const char* kRefusedWithoutText = "操作失败,请稍后再试";

/// Shows the failure of the last request with this tag; nothing after a
/// success. Returns whether it showed something.
bool showFailure(const char* tag);

}  // namespace RequestMessages
