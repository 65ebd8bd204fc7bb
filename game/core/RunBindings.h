#pragma once
// Which keys and pad buttons play the run's actions, as the player set them
// in the settings (saved under "controls" in the key-value store).
//
// Actions and their defaults:
//
//   action   keyboard        pad
//   jump     Space, Up       A
//   fly      F, Shift        RT, RB    (held)
//   item     -               X         the first prop button still shown
//   prop 1   1               -
//   prop 2   2               -
//   prop 3   3               -
//   skill    E               Y
//   pause    Escape          Start     (pause; continue while paused)
//
// Each action has a list of keyboard keys and a list of pad buttons; binding
// a key replaces the action's list on that device with that one key. Refused
// (with the message to show): a key another action already uses, a pad
// button for the keyboard or a key for the pad, and the back keys (Escape
// and the pad's B) for anything but pause: they stay the back key in every
// screen, and in a run they pause as well, whatever pause is bound to.
//
// Saved text: one action per line, "NAME=KEY,KEY|PAD,PAD" with the key
// names of engine/input/KeyNames.h. A damaged text keeps what it can read
// and the defaults for the rest, and says so in the log. Main thread.

#include <array>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"

enum class RunAction { Jump, Fly, Item, Prop1, Prop2, Prop3, Skill, Pause };

class RunBindings {
public:
    static constexpr size_t kActions = 8;
    enum class Device { Keyboard, Pad };

    /// The defaults above.
    static RunBindings defaults();
    /// What the key-value store holds (the defaults where it holds nothing usable).
    static RunBindings load();
    /// The live bindings (loaded on first use; the settings change them).
    static RunBindings& current();
    /// Back to the stored ones (the next current() loads again).
    static void forget();

    /// Writes to the key-value store.
    void save() const;
    std::string toText() const;
    /// Reads `text` over the defaults; `warnings` gets one line per bad part.
    static RunBindings fromText(const std::string& text, std::vector<std::string>* warnings);

    const std::vector<eng::KeyCode>& keys(RunAction a, Device d) const;
    /// The action `key` plays, if any (a back key plays pause when nothing else).
    bool actionFor(eng::KeyCode key, RunAction& out) const;
    /// Binds `key` alone to `a` on the key's device. Empty when done, else the
    /// refusal to show the player (nothing changes).
    std::string bind(RunAction a, eng::KeyCode key);

    /// The action's name on screen ("跳跃", "飞行", ...) and in saved text ("jump", ...).
    static const char* label(RunAction a);
    static const char* name(RunAction a);
    static RunAction actionAt(size_t i) { return static_cast<RunAction>(i); }

    bool operator==(const RunBindings& o) const;

private:
    struct Slot {
        std::vector<eng::KeyCode> keyboard;
        std::vector<eng::KeyCode> pad;
        bool operator==(const Slot&) const = default;
    };
    std::array<Slot, kActions> slots_;
    Slot& slot(RunAction a) { return slots_[static_cast<size_t>(a)]; }
    const Slot& slot(RunAction a) const { return slots_[static_cast<size_t>(a)]; }
};
