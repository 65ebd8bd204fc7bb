#pragma once
// The ranking reward: shown over the ranking once, when the profile says the
// previous period's reward waits. Two boxes with the gold and the diamonds of
// the player's own ranking row (row 0 of GameGlobal::rankInfos; zeros while
// no ranking has arrived), the place won, a stamp that lands and shakes the
// pop-up, and OK: press sound, RankReward sent on a worker, hidden. The reply
// (HttpNet) credits the currencies and posts "changetoplayer".

#include "engine/scene/Scene.h"

namespace eng {
class Ref;
}

class RankInfo;

class RankPrizeLayer : public eng::Layer {
public:
    static constexpr int kGoldBoxTag = 0;
    static constexpr int kDiamondBoxTag = 1;
    static constexpr int kStampTag = 2;
    static constexpr int kMenuTag = 3;
    static constexpr int kOkTag = 4;
    static constexpr int kNumberTag = 5;  ///< a box's number label
    static constexpr int kPlaceTag = 6;
    static constexpr int kBoxZ = 10;

    static RankPrizeLayer* create();
    bool init() override;

    /// The OK button.
    void rankPrize_menu(eng::Ref* sender);
    /// Sends RankReward with the profile's uid and skey (worker thread).
    static void sendRequest();
    /// A refused reward: nothing to show.
    void err_message(eng::Ref* sender);
    /// The stamp's landing (scale 3 to 1 over 0.3 s), then the shake: moves
    /// by (3, 0), (-3, 0), (2, 0), (-2, 0), 0.1 s each. Run when first seen.
    void playStamp();

    RankPrizeLayer() = default;

private:
    /// The player's own row, or an empty row while no ranking has arrived.
    static RankInfo ownRow();
};
