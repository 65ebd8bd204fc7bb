#pragma once
// One stage button of the level select's stage view: "fd.png" in all three
// states, the stage number (hidden until setGKName) in the character map
// "fonts/dv.png" centred at (width / 2, height / 2 + 25), up to three stars
// "gkxing.png" (tags 100000 to 100002, hidden until showXing: then all three
// slots show, the earned ones in full colour, the others dimmed) and the lock
// "fd12.png" centred above everything, visible exactly when locked.

#include <cstdint>

#include "engine/base/Types.h"
#include "engine/ui/MenuItem.h"

namespace eng {
class Sprite;
}

class SelectXGKSprite : public eng::MenuItemSprite {
public:
    static constexpr int kFirstStarTag = 100000;
    static constexpr int kStars = 3;
    static constexpr int kLabelZ = 2;
    static constexpr int kLockZ = 3;
    static constexpr eng::Color3B kEmptyStarTint{0x6a, 0x5a, 0x7a};
    static constexpr uint8_t kEmptyStarOpacity = 170;

    /// Never null unless allocation fails.
    static SelectXGKSprite* create(eng::MenuItem::Callback callback);
    bool initStage(eng::MenuItem::Callback callback);

    /// Shows the three star slots: the first `n` (0 to 3) earned, in full
    /// colour, the rest as dim empty slots (tinted kEmptyStarTint).
    void showXing(int n);
    /// Shows the stage-number label with the text "%d".
    void setGKName(int number);

    int getNumber() const { return number; }
    int getXingNum() const { return xingNum; }
    void setXingNum(int n) { xingNum = n; }
    bool getQidai() const { return Qidai; }
    void setQidai(bool v) { Qidai = v; }
    bool isLock() const { return locked; }
    void setLock(bool on);
    eng::Node* getNameLabel() const { return nameLabel; }
    eng::Sprite* getStar(int i) const;
    eng::Sprite* getLockSprite() const { return lockSprite; }

    SelectXGKSprite() = default;

private:
    int number = -1;
    int xingNum = 0;
    bool Qidai = false;
    bool locked = false;
    eng::Node* nameLabel = nullptr;     ///< child
    eng::Sprite* lockSprite = nullptr;  ///< child
};
