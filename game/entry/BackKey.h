#pragma once
// The device's back key on the screens that handle it (login, registration,
// main menu, ready screen): when it is released, in platform-account mode the
// platform's own exit flow runs; otherwise the platform asks "你确定要退出吗?"
// under "温馨提示" (what its buttons do is the platform's). Main thread.

namespace eng {
class Node;
}

namespace BackKey {

/// What a released back key does.
void onReleased();
/// Adds a keyboard listener to `owner` (scene-graph priority) that calls
/// onReleased() when the back key is released.
void listen(eng::Node* owner);

}  // namespace BackKey
