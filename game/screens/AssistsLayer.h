#pragma once
// The assists pop-up of the settings (game/core/Assists.h): one row per
// option; pressing its button steps it to the next value (speed 100, 90, 80,
// 70 %; grace and buffer 0, 100, 200 ms; the switches off and on), which is
// saved at once. A line says that assisted runs stay off the daily ranking.
// Built closed; the settings pop-up opens it over itself.

#include <array>

#include "game/core/Assists.h"
#include "game/screens/PopupLayer.h"

namespace eng {
class MenuItemSprite;
}

class AssistsLayer : public PopupLayer {
public:
    static constexpr const char* kTitle = "辅助选项";
    static constexpr const char* kNote =
        "开启前四项的跑酷会标为辅助模式,不计入每日排行(金币照常获得)";
    enum Row { kSpeed, kGrace, kBuffer, kHoldFly, kFlashing, kShake, kRows };

    static AssistsLayer* create();
    bool init() override;

    eng::MenuItemSprite* rowButton(Row r) const { return buttons[r]; }
    /// The text a row's button shows for `a`.
    static std::string valueText(Row r, const Assists& a);
    /// `a` with row `r` stepped to its next value.
    static Assists stepped(Row r, Assists a);

    AssistsLayer() = default;

protected:
    bool postsStartTouch() const override { return false; }

private:
    void refresh();
    std::array<eng::MenuItemSprite*, kRows> buttons{};  // children of the menu
};
