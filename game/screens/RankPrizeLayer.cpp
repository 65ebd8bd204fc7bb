/*
 * Lays out the reward pop-up once, from a copy of the first ranking row, so a ranking that arrives
 * later does not change the numbers on screen. init places the boxes first and hangs the OK button
 * and the place line on their edges. The stamp rests at its final size until playStamp is called.
 * OK runs rankPrize_menu, which hands sendRequest to a worker thread and hides the layer at once,
 * without waiting for the reply.
 */
#include "game/screens/RankPrizeLayer.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/RankInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
constexpr float kTimesScale = 0.5f;
constexpr float kStampStartScale = 3.f;
constexpr float kStampTime = 0.3f;
constexpr float kShakeStep = 0.1f;
}  // namespace

RankPrizeLayer* RankPrizeLayer::create() {
    return eng::createWith<RankPrizeLayer>();
}

RankInfo RankPrizeLayer::ownRow() {
    // Returned by value: the empty case needs a row of its own, and a copy stays valid when the
    // shared list changes later.
    const std::vector<RankInfo>& rows = GameGlobal::getInstance()->rankInfos;
    return rows.empty() ? RankInfo() : rows.front();
}

bool RankPrizeLayer::init() {
    setScreenName(ScreenNames::kRankingPrize);
    setFocusScope(true);  // keys and pad stay in the pop-up while it shows
    if (!eng::Layer::init()) return false;
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    const RankInfo own = ownRow();

    eng::Sprite* dim = ScreenWidgets::image(PopupAssets::kPrizeDim);
    dim->setPosition(w.width / 2, w.height / 2);
    addChild(dim, -2);

    // Each pass overwrites both edges, so the second box's edges place the button and the line of
    // text. That holds for both boxes because they use the same image and height.
    float boxTop = w.height / 2;
    float boxBottom = w.height / 2;
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* box = ScreenWidgets::image(PopupAssets::kPrizeBox);
        const eng::Size b = box->getContentSize();
        // The centres lie 1.5 box widths apart, leaving half a width between the boxes: for a
        // width of 200 they stand at about -154 and +146 from the middle.
        box->setPosition(w.width / 2 - b.width / 1.3f + i * 1.5f * b.width,
                         w.height / 2 - b.height / 2 + 20);
        addChild(box, kBoxZ, i == 0 ? kGoldBoxTag : kDiamondBoxTag);
        boxTop = box->getPositionY() + b.height / 2;
        boxBottom = box->getPositionY() - b.height / 2;

        eng::Sprite* icon =
            ScreenWidgets::image(i == 0 ? PopupAssets::kPrizeGold : ScreenAssets::kDiamond);
        icon->setPosition(b.width / 2, b.height / 2);
        box->addChild(icon);
        eng::Sprite* times = ScreenWidgets::image(PopupAssets::kPrizeTimes);
        times->setScale(kTimesScale);
        times->setRotation(45.f);
        times->setPosition(b.width / 2 + icon->getContentSize().width / 2, b.height / 4);
        box->addChild(times);
        eng::Node* number = ScreenWidgets::fontLabel("1000", ScreenAssets::kNumberFont);
        ScreenWidgets::setText(number, std::to_string(i == 0 ? own.getMoney() : own.getCoin()));
        number->setPosition(b.width / 2, b.height / 6);
        box->addChild(number, 1, kNumberTag);
    }

    eng::MenuItemSprite* ok = ScreenWidgets::button(
        PopupAssets::kPrizeOk, PopupAssets::kPrizeOkPressed, PopupAssets::kPrizeOkPressed,
        [this](eng::Ref* sender) { rankPrize_menu(sender); });
    ok->setTag(kOkTag);
    ok->setPosition(w.width / 2, boxBottom - ok->getContentSize().height / 2 - 20);
    eng::Menu* menu = eng::Menu::create(ok, nullptr);
    if (!menu) return false;
    menu->setPosition(0, 0);
    addChild(menu, kBoxZ, kMenuTag);

    // "jlwz1" <place> "jlwz2" in one centred line above the boxes.
    eng::Sprite* before = ScreenWidgets::image(PopupAssets::kPrizeLine1);
    eng::Node* place =
        ScreenWidgets::digits(std::to_string(own.getDayly_rank()), PopupAssets::kPrizePlaceFont,
                              PopupAssets::kPrizePlaceFontW, PopupAssets::kPrizePlaceFontH);
    eng::Sprite* after = ScreenWidgets::image(PopupAssets::kPrizeLine2);
    const float lineY = boxTop + PopupAssets::kPrizePlaceFontH / 2.f + 20;
    // The three parts are measured before any is placed, since the place's width varies with its
    // digits. With widths 200, 40 and 160 on a screen 1000 wide, total is 400 and the left edges
    // fall at 300, 500 and 540.
    const float total = before->getContentSize().width + place->getContentSize().width +
                        after->getContentSize().width;
    float x = w.width / 2 - total / 2;
    for (eng::Node* part :
         {static_cast<eng::Node*>(before), place, static_cast<eng::Node*>(after)}) {
        // The left-middle anchor makes x the part's left edge.
        part->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        part->setPosition(x, lineY);
        addChild(part, kBoxZ, part == place ? kPlaceTag : -1);
        x += part->getContentSize().width;
    }

    eng::Sprite* stamp = ScreenWidgets::image(PopupAssets::kPrizeStamp);
    const eng::Size s = stamp->getContentSize();
    stamp->setPosition(w.width / 2 + s.width, w.height / 2 + s.height / 1.5f);
    addChild(stamp, kBoxZ + 1, kStampTag);
    return true;
}

// Chains the shake to the end of the landing, so reduceShake is read when the stamp lands. The
// shake runs on the layer, moving boxes, text and stamp together, and its steps (3 - 3 + 2 - 2)
// add up to 0, which leaves the layer where it was.
void RankPrizeLayer::playStamp() {
    eng::Node* stamp = getChildByTag(kStampTag);
    if (!stamp) return;
    stamp->setScale(kStampStartScale);
    stamp->runAction(eng::Sequence::create(
        eng::ScaleTo::create(kStampTime, 1.f), eng::CallFunc::create([this] {
            if (Assists::current().reduceShake) return;
            runAction(eng::Sequence::create(eng::MoveBy::create(kShakeStep, {3, 0}),
                                            eng::MoveBy::create(kShakeStep, {-3, 0}),
                                            eng::MoveBy::create(kShakeStep, {2, 0}),
                                            eng::MoveBy::create(kShakeStep, {-2, 0}), nullptr));
        }),
        nullptr));
}

void RankPrizeLayer::rankPrize_menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    // When refused offline the pop-up stays visible, so OK can be pressed again later.
    if (ScreenDialogs::refusedOffline()) return;
    RequestWorker::start(&RankPrizeLayer::sendRequest);
    setVisible(false);
}

// Static, so the worker holds no pointer to the layer. The uid and skey are read when the worker
// runs; without a net object or a profile nothing is sent.
void RankPrizeLayer::sendRequest() {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::rankReward(g->user->getUid(), g->user->getSkey()),
                    Endpoint::kRankReward);
}

void RankPrizeLayer::err_message(eng::Ref* /*sender*/) {}
