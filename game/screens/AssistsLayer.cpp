/*
 * Builds a panel with one row per option, whose button moves that option to its next value. The
 * layer keeps no copy of the settings: a press reads the saved Assists, passes them through
 * stepped(), saves the result, and refresh() reads them back to rewrite the button texts. init()
 * therefore creates the buttons without text and calls refresh() once they all exist.
 */
#include "game/screens/AssistsLayer.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "game/core/ScreenNames.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/TextButtons.h"

namespace {
constexpr eng::Size kValueButton{200, 38};
constexpr float kRowHeight = 50.f;
// Indexed by Row, so the order here must follow the enum.
constexpr const char* kRowNames[AssistsLayer::kRows] = {"游戏速度",     "离台跳跃宽限", "跳跃缓冲",
                                                        "按住跳跃飞行", "减少闪烁",     "减少震动"};

// Gives the entry after v, wrapping from the last to the first; a value not in the table also
// restarts at the first. With speeds 100, 90, 80, 70, both 70 and a stray 85 give 100. The end
// test comes first, so at + 1 is formed only from a real entry.
template <size_t N>
int nextOf(const int (&values)[N], int v) {
    const int* at = std::find(std::begin(values), std::end(values), v);
    return at == std::end(values) || at + 1 == std::end(values) ? values[0] : *(at + 1);
}

const char* onOff(bool v) {
    return v ? "开" : "关";
}
}  // namespace

AssistsLayer* AssistsLayer::create() {
    return eng::createWith<AssistsLayer>();
}

std::string AssistsLayer::valueText(Row r, const Assists& a) {
    switch (r) {
        case kSpeed:
            return std::to_string(a.speedPercent) + "%";
        case kGrace:
            return std::to_string(a.jumpGraceMs) + " 毫秒";
        case kBuffer:
            return std::to_string(a.jumpBufferMs) + " 毫秒";
        case kHoldFly:
            return onOff(a.holdJumpToFly);
        case kFlashing:
            return onOff(a.reduceFlashing);
        // kShake lands here, and so would a new row without a case of its own.
        default:
            return onOff(a.reduceShake);
    }
}

// Works on its own copy of the settings; nothing is kept until the caller saves the result.
Assists AssistsLayer::stepped(Row r, Assists a) {
    switch (r) {
        case kSpeed:
            a.speedPercent = nextOf(Assists::kSpeeds, a.speedPercent);
            break;
        case kGrace:
            a.jumpGraceMs = nextOf(Assists::kWindowsMs, a.jumpGraceMs);
            break;
        case kBuffer:
            a.jumpBufferMs = nextOf(Assists::kWindowsMs, a.jumpBufferMs);
            break;
        case kHoldFly:
            a.holdJumpToFly = !a.holdJumpToFly;
            break;
        case kFlashing:
            a.reduceFlashing = !a.reduceFlashing;
            break;
        default:
            a.reduceShake = !a.reduceShake;
            break;
    }
    return a;
}

bool AssistsLayer::init() {
    setScreenName(ScreenNames::kAssists);
    if (!eng::Layer::init()) return false;
    eng::Menu* menu = buildPanel(PopupAssets::kDayPanel, "", [this](eng::Ref*) {
        ScreenSound::press();
        closeTouch();
    });
    if (!menu) return false;
    const eng::Size p = panel->getContentSize();
    if (eng::LabelTTF* title = TextButtons::label(kTitle, 30.f)) {
        title->setPosition(p.width / 2, p.height - 45);
        panel->addChild(title);
    }
    const float top = p.height - 115;
    for (int r = 0; r < kRows; ++r) {
        // Row 0 sits 115 below the panel's top edge and row 5 another 250 lower.
        const float y = top - float(r) * kRowHeight;
        if (eng::LabelTTF* name = TextButtons::label(kRowNames[r])) {
            name->setPosition(p.width / 2 - 120, y);
            panel->addChild(name);
        }
        eng::MenuItemSprite* b = TextButtons::button("", kValueButton, [this, r](eng::Ref*) {
            ScreenSound::press();
            stepped(Row(r), Assists::saved()).save();
            refresh();
        });
        // A missing label is merely skipped, but a missing button fails init(), because refresh()
        // writes to every entry of buttons.
        if (!b) return false;
        b->setPosition(p.width / 2 + 130, y);
        menu->addChild(b);
        buttons[size_t(r)] = b;
    }
    if (eng::LabelTTF* note = eng::LabelTTF::create(kNote, "", 18.f, {p.width - 120, 0},
                                                    eng::TextHAlignment::Center)) {
        note->setColor({110, 70, 30});
        note->setPosition(p.width / 2, 50);
        panel->addChild(note);
    }
    if (!initPopup()) return false;
    refresh();
    closeTouch();
    return true;
}

void AssistsLayer::refresh() {
    const Assists a = Assists::saved();
    for (int r = 0; r < kRows; ++r) TextButtons::setText(buttons[size_t(r)], valueText(Row(r), a));
}
