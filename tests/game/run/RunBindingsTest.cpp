// The run's key bindings: what the defaults play, which bindings are refused
// and why, and that the saved text comes back the same (a damaged one keeps
// what it can and loses no default).
#include <gtest/gtest.h>

#include "game/core/RunBindings.h"

namespace {
using K = eng::KeyCode;

// Looks up a key that must be bound. The result starts as Jump to have a defined value when the
// lookup fails; the expectation reports that failure, since a returned Jump alone would not reveal
// it.
RunAction actionOf(const RunBindings& b, K key) {
    RunAction a = RunAction::Jump;
    EXPECT_TRUE(b.actionFor(key, a)) << static_cast<int>(key);
    return a;
}
}  // namespace

TEST(RunBindings, DefaultsPlayTheListedActionsAndTheBackKeysPause) {
    const RunBindings b = RunBindings::defaults();
    const std::pair<K, RunAction> cases[] = {
        {K::Space, RunAction::Jump},
        {K::Up, RunAction::Jump},
        {K::PadA, RunAction::Jump},
        {K::F, RunAction::Fly},
        {K::Shift, RunAction::Fly},
        {K::PadRightTrigger, RunAction::Fly},
        {K::PadRightShoulder, RunAction::Fly},
        {K::PadX, RunAction::Item},
        {K::Num1, RunAction::Prop1},
        {K::Num3, RunAction::Prop3},
        {K::E, RunAction::Skill},
        {K::PadY, RunAction::Skill},
        {K::Escape, RunAction::Pause},
        {K::PadStart, RunAction::Pause},
        {K::PadB, RunAction::Pause},
    };
    for (auto [key, action] : cases) EXPECT_EQ(actionOf(b, key), action) << static_cast<int>(key);
    RunAction unused;
    // An unbound key is told by the false return, so the action passed in needs no starting value
    // and is not read afterwards.
    EXPECT_FALSE(b.actionFor(K::Q, unused));
    EXPECT_FALSE(b.actionFor(K::PadLeftTrigger, unused));
}

TEST(RunBindings, ABindingReplacesTheDevicesKeysOrIsRefusedWithAReason) {
    struct Case {
        RunAction action;
        K key;
        const char* refusal;  ///< a part of the message, "" when bound
    };
    // The refused cases are of two kinds: a key another action already holds, on the keyboard or
    // the pad, and a back key asked for by an action other than pause.
    const Case cases[] = {
        {RunAction::Jump, K::J, ""},
        {RunAction::Jump, K::F, "飞行"},  // fly's key
        {RunAction::Skill, K::PadA, "跳跃"},
        {RunAction::Prop2, K::Escape, "返回键"},
        {RunAction::Item, K::PadB, "返回键"},
        {RunAction::Pause, K::P, ""},
        {RunAction::Item, K::PadLeftShoulder, ""},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh defaults, so an accepted binding cannot cause a conflict in
        // a later case.
        RunBindings b = RunBindings::defaults();
        const RunBindings before = b;
        const std::string refused = b.bind(c.action, c.key);
        const bool pad = eng::isPadKey(c.key);
        const auto device = pad ? RunBindings::Device::Pad : RunBindings::Device::Keyboard;
        if (!*c.refusal) {
            EXPECT_EQ(refused, "") << RunBindings::name(c.action);
            // The new key replaces the device's whole list: Jump on J leaves {J}, and neither
            // Space nor Up stays with it.
            EXPECT_EQ(b.keys(c.action, device), std::vector<K>{c.key});
            // The other device keeps its keys.
            const auto other = pad ? RunBindings::Device::Keyboard : RunBindings::Device::Pad;
            EXPECT_EQ(b.keys(c.action, other), before.keys(c.action, other));
        } else {
            // Matches a fragment, the conflicting action's name or the back-key wording, so the
            // rest of the message may change.
            EXPECT_NE(refused.find(c.refusal), std::string::npos) << refused;
            EXPECT_EQ(b, before) << "a refused binding changed something";
        }
    }
    // Pause moved to P: Escape still pauses, as the back key.
    RunBindings b = RunBindings::defaults();
    ASSERT_EQ(b.bind(RunAction::Pause, K::P), "");
    EXPECT_EQ(actionOf(b, K::P), RunAction::Pause);
    // Binding P leaves P alone in pause's keyboard list, as the table's case shows, so Escape must
    // reach pause without being listed there.
    EXPECT_EQ(actionOf(b, K::Escape), RunAction::Pause);
}

TEST(RunBindings, SavedTextComesBackAndADamagedOneKeepsTheRest) {
    RunBindings b = RunBindings::defaults();
    // One change on the keyboard and one on the pad, so the round trip has something other than
    // the defaults to carry for both devices.
    ASSERT_EQ(b.bind(RunAction::Jump, K::J), "");
    ASSERT_EQ(b.bind(RunAction::Skill, K::PadLeftTrigger), "");
    std::vector<std::string> warnings;
    EXPECT_EQ(RunBindings::fromText(b.toText(), &warnings), b);
    EXPECT_TRUE(warnings.empty());

    // A line is the action's name, then the keyboard keys, a bar and the pad keys, with commas
    // between keys of one device.
    const std::string damaged =
        "jump=j|pad a\n"
        "fly=nonsense|pad righttrigger\n"  // an unknown key: fly keeps its defaults
        "skill=e,j|pad y\n"                // j is jump's: skill gives it up
        "prop1=escape|\n"                  // a back key off pause
        "garbage\n";
    warnings.clear();
    const RunBindings read = RunBindings::fromText(damaged, &warnings);
    const RunBindings defaults = RunBindings::defaults();
    EXPECT_EQ(read.keys(RunAction::Jump, RunBindings::Device::Keyboard), std::vector<K>{K::J});
    EXPECT_EQ(read.keys(RunAction::Fly, RunBindings::Device::Keyboard),
              defaults.keys(RunAction::Fly, RunBindings::Device::Keyboard));
    // Jump's line comes first and takes J, so from "e,j" skill keeps E: a conflict costs the one
    // key and not the list.
    EXPECT_EQ(read.keys(RunAction::Skill, RunBindings::Device::Keyboard), std::vector<K>{K::E});
    // A refused back key leaves the list empty, whereas fly's unknown key brings its defaults
    // back.
    EXPECT_TRUE(read.keys(RunAction::Prop1, RunBindings::Device::Keyboard).empty());
    // The damaged text has no pause line at all, so this also covers an action that is missing
    // from the saved text.
    EXPECT_EQ(read.keys(RunAction::Pause, RunBindings::Device::Keyboard),
              defaults.keys(RunAction::Pause, RunBindings::Device::Keyboard))
        << "pause keeps Escape";
    // One warning each for the unknown key, the J that jump holds, Escape on prop1 and the line
    // without an equals sign.
    EXPECT_EQ(warnings.size(), 4u) << "each damaged part is reported";
}
