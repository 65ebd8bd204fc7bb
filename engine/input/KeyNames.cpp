/*
 * Converts keys to stored names and screen labels, and reads stored names back. Letters, digits
 * and function keys are computed from their distance to the first key of their run, so those runs
 * of the enum must stay contiguous and in order. The remaining keys come from one table that holds
 * both texts. Whatever name a key is given here must be accepted on the way back, or saved
 * settings and scripts stop loading.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <cctype>

namespace eng {
namespace {

struct Named {
    KeyCode key;
    const char* name;
    const char* label;
};

// Keys without a letter, digit or function-key name of their own.
constexpr Named kNamed[] = {
    {KeyCode::Escape, "escape", "Esc"},
    {KeyCode::Space, "space", "Space"},
    {KeyCode::Enter, "enter", "Enter"},
    {KeyCode::Tab, "tab", "Tab"},
    {KeyCode::Backspace, "backspace", "Backspace"},
    {KeyCode::Delete, "delete", "Del"},
    {KeyCode::Up, "up", "Up"},
    {KeyCode::Down, "down", "Down"},
    {KeyCode::Left, "left", "Left"},
    {KeyCode::Right, "right", "Right"},
    {KeyCode::Shift, "shift", "Shift"},
    {KeyCode::Ctrl, "ctrl", "Ctrl"},
    {KeyCode::Alt, "alt", "Alt"},
    {KeyCode::PadA, "pad a", "A"},
    {KeyCode::PadB, "pad b", "B"},
    {KeyCode::PadX, "pad x", "X"},
    {KeyCode::PadY, "pad y", "Y"},
    {KeyCode::PadBack, "pad back", "Back"},
    {KeyCode::PadGuide, "pad guide", "Guide"},
    {KeyCode::PadStart, "pad start", "Start"},
    {KeyCode::PadLeftStick, "pad leftstick", "LS"},
    {KeyCode::PadRightStick, "pad rightstick", "RS"},
    {KeyCode::PadLeftShoulder, "pad leftshoulder", "LB"},
    {KeyCode::PadRightShoulder, "pad rightshoulder", "RB"},
    {KeyCode::PadUp, "pad dpup", "D-Up"},
    {KeyCode::PadDown, "pad dpdown", "D-Down"},
    {KeyCode::PadLeft, "pad dpleft", "D-Left"},
    {KeyCode::PadRight, "pad dpright", "D-Right"},
    {KeyCode::PadLeftTrigger, "pad lefttrigger", "LT"},
    {KeyCode::PadRightTrigger, "pad righttrigger", "RT"},
};

int offset(KeyCode key, KeyCode first) {
    return static_cast<int>(key) - static_cast<int>(first);
}
bool within(KeyCode key, KeyCode first, KeyCode last) {
    return key >= first && key <= last;
}
KeyCode plus(KeyCode first, int n) {
    return static_cast<KeyCode>(static_cast<int>(first) + n);
}

}  // namespace

std::string keyName(KeyCode key) {
    if (within(key, KeyCode::A, KeyCode::Z))
        return std::string(1, static_cast<char>('a' + offset(key, KeyCode::A)));
    if (within(key, KeyCode::Num0, KeyCode::Num9))
        return std::string(1, static_cast<char>('0' + offset(key, KeyCode::Num0)));
    if (within(key, KeyCode::F1, KeyCode::F12))
        return "f" + std::to_string(1 + offset(key, KeyCode::F1));
    for (const Named& n : kNamed)
        if (n.key == key) return n.name;
    // KeyCode::None is in no run and not in the table, so it ends here with an empty name.
    return {};
}

KeyCode keyFromName(const std::string& text) {
    std::string name = text;
    // Going through unsigned char matters: std::tolower is undefined for the negative values that
    // bytes above 127 have where char is signed.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.size() == 1) {
        const KeyCode k = keyCodeForChar(name[0]);
        if (k != KeyCode::None) return k;
    }
    // A lone "f" has already returned as the letter. "f12" builds n = 1, then 12, and yields F1 +
    // 11; "f0", "f13" and "fx" give None. No table name starts with f, so leaving early loses
    // nothing.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return KeyCode::None;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 12 ? plus(KeyCode::F1, n - 1) : KeyCode::None;
    }
    for (const Named& n : kNamed)
        if (name == n.name) return n.key;
    return KeyCode::None;
}

std::string keyLabel(KeyCode key) {
    if (within(key, KeyCode::A, KeyCode::Z) || within(key, KeyCode::Num0, KeyCode::Num9) ||
        within(key, KeyCode::F1, KeyCode::F12)) {
        // The label is the stored name in capitals: "f5" becomes "F5". Labels are not unique,
        // since PadA and the letter A both show "A".
        std::string s = keyName(key);
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    }
    for (const Named& n : kNamed)
        if (n.key == key) return n.label;
    return {};
}

}  // namespace eng
