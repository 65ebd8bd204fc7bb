#pragma once
// Keys the engine reports. Escape is the back key: `KeyCode::Back` is the same
// value, so a listener may test either.
//
// A game pad's buttons are keys too (Pad*): the backend reports them through
// the same entry as the keyboard, so listeners, scripts and focus navigation
// treat both alike. The pad's B button is a back key beside Escape, its A
// button an accept key beside Enter; the d-pad (and the left stick, which the
// backend turns into d-pad presses) moves like the arrow keys. Triggers are
// buttons, pressed past half their travel.

#include <cstdint>

namespace eng {

enum class KeyCode : uint16_t {
    None = 0,
    Escape,
    Back = Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    Delete,
    Up,
    Down,
    Left,
    Right,
    Shift,
    Ctrl,
    Alt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    // Game pad buttons (the layout of SDL's game-controller API).
    PadA,
    PadB,
    PadX,
    PadY,
    PadBack,
    PadGuide,
    PadStart,
    PadLeftStick,
    PadRightStick,
    PadLeftShoulder,
    PadRightShoulder,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadLeftTrigger,
    PadRightTrigger,
};

constexpr bool isPadKey(KeyCode k) {
    return k >= KeyCode::PadA && k <= KeyCode::PadRightTrigger;
}
/// Escape or the pad's B: leave, close, cancel.
constexpr bool isBackKey(KeyCode k) {
    return k == KeyCode::Escape || k == KeyCode::PadB;
}
/// An arrow or a d-pad direction: moves the focus.
constexpr bool isDirectionKey(KeyCode k) {
    switch (k) {
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::PadUp:
        case KeyCode::PadDown:
        case KeyCode::PadLeft:
        case KeyCode::PadRight:
            return true;
        default:
            return false;
    }
}

/// Enter or the pad's A: press what has the focus.
constexpr bool isAcceptKey(KeyCode k) {
    return k == KeyCode::Enter || k == KeyCode::PadA;
}

/// The letter key for 'a'..'z' / 'A'..'Z', the digit key for '0'..'9', else None.
constexpr KeyCode keyCodeForChar(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (c - '0'));
    return KeyCode::None;
}

}  // namespace eng
