#include "game/screens/RankLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/RankInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/RankPrizeLayer.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
constexpr float kAvatarScale = 0.6f;
constexpr float kNameSize = 25.f;
constexpr float kNameScale = 0.8f;
constexpr int kRowZ = 10;
constexpr int kNameZ = 2;
constexpr float kCaptionSize = 22.f;
constexpr float kRowGap = 20.f;      ///< between the score and the place, the time and the title
constexpr float kScoreScale = 0.8f;  ///< the score's digits, smaller than the place's medal
constexpr const char* kTimeCaption = "本轮剩余";
constexpr const char* kEmptyText = "暂时还没有排名,快去跑一局吧!";
constexpr const char* kOfflineText = "网络不稳定,联网后才能查看排行榜";

const std::vector<RankInfo>& rows() {
    return GameGlobal::getInstance()->rankInfos;
}
}  // namespace

RankLayer* RankLayer::create() {
    return eng::createWith<RankLayer>();
}

RankLayer::~RankLayer() = default;

std::string RankLayer::getTimeFormat(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, n < 10 ? "0%d" : "%d", n);
    return buf;
}

std::string RankLayer::countdownText(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s:%s", getTimeFormat(t / 60).c_str(),
                  getTimeFormat(t % 60).c_str());
    return buf;
}

std::string RankLayer::medalFor(int row, int ownPlace) {
    if (row >= 1 && row <= 3) return ScreenWidgets::format(PopupAssets::kRankMedal, row);
    if (row == 0 && ownPlace == 1) return ScreenWidgets::format(PopupAssets::kRankMedal, 1);
    return {};
}

bool RankLayer::init() {
    setScreenName(ScreenNames::kRanking);
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kRankAtlas);
    ScreenWidgets::loadAtlas(PopupAssets::kDayAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kReadyAtlas1);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    eng::Sprite* bg = ScreenWidgets::image(PopupAssets::kRankBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kBackgroundZ);
    panel = ScreenWidgets::image(PopupAssets::kRankPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, PopupLayer::kPanelTag);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* title = ScreenWidgets::image(PopupAssets::kRankTitle);
    const float titleY = p.height - title->getContentSize().height + 5;
    title->setPosition(p.width / 2, titleY);
    panel->addChild(title);

    eng::MenuItemSprite* close =
        ScreenWidgets::button(ScreenAssets::kClose, ScreenAssets::kClosePressed,
                              ScreenAssets::kClosePressed, [this](eng::Ref* s) { rank_menu(s); });
    const eng::Size b = close->getContentSize();
    close->setPosition(p.width - b.width / 2, p.height - b.height / 2);
    eng::Menu* menu = eng::Menu::create(close, nullptr);
    if (!menu) return false;
    setFocusBackNode(close);
    menu->setPosition(0, 0);
    panel->addChild(menu, PopupLayer::kMenuZ, PopupLayer::kMenuTag);

    table = eng::TableView::create(this, {kTableWidth, kTableHeight});
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Vertical);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition(3, 18);
    panel->addChild(table, kTableZ);

    prizeLayer = RankPrizeLayer::create();
    if (prizeLayer) {
        prizeLayer->setPosition(0, 0);
        addChild(prizeLayer, kPrizeZ);
        User* u = GameGlobal::getInstance()->user;
        const bool waiting = u && u->getRank_Prize() == 0;
        if (waiting) u->setRank_Prize(-1);
        prizeLayer->setVisible(waiting);
    }

    // The countdown sits on the title's row, left of the title, after a
    // caption that says what it counts down to.
    timeLabel = ScreenWidgets::fontLabel("00:00", ScreenAssets::kMyFont);
    timeLabel->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    const float titleLeft = p.width / 2 - title->getContentSize().width / 2;
    timeLabel->setPosition(titleLeft - kRowGap, titleY);
    panel->addChild(timeLabel, kLabelZ);
    eng::Node* timeCaption = ScreenWidgets::systemLabel(kTimeCaption, kCaptionSize);
    timeCaption->setColor(ScreenWidgets::kInkOnLight);
    timeCaption->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    timeCaption->setPosition(timeLabel->getPositionX() - timeLabel->getContentSize().width - 8,
                             titleY);
    panel->addChild(timeCaption, kLabelZ);

    // An empty ranking says so instead of showing a blank panel.
    emptyLabel = ScreenWidgets::systemLabel(kEmptyText, kNameSize);
    emptyLabel->setColor(ScreenWidgets::kInkOnLight);
    emptyLabel->setPosition(p.width / 2, p.height / 2);
    emptyLabel->setVisible(rows().empty());
    panel->addChild(emptyLabel, kLabelZ);

    observers.add(NetNotify::kChangRankTime, [this](eng::Ref* o) { changeTime(o); });
    observers.add(NetNotify::kChangRank, [this](eng::Ref* o) { changeRank(o); });
    observers.add(NetNotify::kConnectionChanged, [this](eng::Ref* o) { changeRank(o); });
    if (!initPopup()) return false;
    table->setTouchEnabled(false);
    reload();
    return true;
}

bool RankLayer::prizeShowing() const {
    return prizeLayer && prizeLayer->isVisible();
}

void RankLayer::startTouch() {
    PopupLayer::startTouch();
    if (prizeShowing() && !stampPlayed) {
        stampPlayed = true;
        prizeLayer->playStamp();
    }
}

void RankLayer::onInputChanged(bool open) {
    if (!table) return;
    table->setTouchEnabled(open);
    if (open) reload();
}

bool RankLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible()) return false;
    if (panel && panel->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
        return false;
    rank_menu(nullptr);
    return true;
}

void RankLayer::rank_menu(eng::Ref* /*sender*/) {
    if (prizeShowing()) return;
    ScreenSound::press();
    closeTouch();
}

void RankLayer::changeTime(eng::Ref* /*sender*/) {
    ScreenWidgets::setText(timeLabel, countdownText(GameGlobal::getInstance()->getRankcd()));
}

void RankLayer::changeRank(eng::Ref* /*sender*/) {
    reload();
}

void RankLayer::reload() {
    const GameGlobal* g = GameGlobal::getInstance();
    const bool offline = g->net && g->net->isOffline();
    if (emptyLabel) {
        ScreenWidgets::setText(emptyLabel, offline ? kOfflineText : kEmptyText);
        emptyLabel->setVisible(offline || rows().empty());
    }
    if (table) {
        table->setVisible(!offline);
        table->reloadData();
    }
}

eng::Size RankLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

int RankLayer::numberOfCellsInTableView(eng::TableView* /*table*/) {
    return static_cast<int>(rows().size());
}

eng::TableViewCell* RankLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (cell) {
        cell->removeAllChildren();
    } else {
        cell = eng::TableViewCell::create();
        if (!cell) return nullptr;
    }
    fillCell(cell, idx);
    return cell;
}

void RankLayer::fillCell(eng::TableViewCell* cell, int r) {
    if (r < 0 || static_cast<size_t>(r) >= rows().size()) return;
    const RankInfo& info = rows()[static_cast<size_t>(r)];
    const int ownPlace = rows().front().getDayly_rank();

    eng::Sprite* frame = ScreenWidgets::image(PopupAssets::kRankRow);
    frame->setAnchorPoint(eng::Vec2(0.f, 0.f));
    frame->setPosition(0, 0);
    cell->addChild(frame, kRowZ, kRowTag);
    const float mid = frame->getContentSize().height / 2;

    eng::Sprite* avatar =
        ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kAvatar, info.getHeadIcon() + 1));
    avatar->setScale(kAvatarScale);
    const float avatarW = avatar->getContentSize().width * kAvatarScale;
    avatar->setPosition(20 + avatarW / 2, mid);
    frame->addChild(avatar, 1);

    User* u = GameGlobal::getInstance()->user;
    const std::string name =
        (u && info.getDayly_rank() == ownPlace) ? u->getNick() : info.getName();
    eng::Node* label = ScreenWidgets::systemLabel(name, kNameSize);
    label->setColor(ScreenWidgets::kInkOnLight);
    label->setScale(kNameScale);
    label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    label->setPosition(avatar->getPositionX() + avatarW / 2 + 15, mid);
    frame->addChild(label, kNameZ, kNameTag);

    eng::Sprite* scoreSign = ScreenWidgets::image(PopupAssets::kRankScore);
    scoreSign->setPosition(400, mid);
    frame->addChild(scoreSign, 1);
    const float placeX = frame->getContentSize().width - 70;
    const std::string medal = medalFor(r, ownPlace);
    eng::Node* placeNode = nullptr;
    if (!medal.empty()) {
        eng::Sprite* m = ScreenWidgets::image(medal);
        m->setPosition(placeX, mid);
        frame->addChild(m, 1, kPlaceTag);
        placeNode = m;
    } else {
        const int place = info.getDayly_rank();
        eng::Node* digits =
            ScreenWidgets::digits(std::to_string(place), PopupAssets::kRankPlaceFont,
                                  PopupAssets::kRankPlaceFontW, PopupAssets::kRankPlaceFontH);
        digits->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // A long place keeps clear of the row's right edge.
        const float edge =
            frame->getContentSize().width - kRowGap - digits->getContentSize().width / 2;
        digits->setPosition(std::min(place >= 1000 ? placeX - 15 : placeX, edge), mid);
        frame->addChild(digits, 1, kPlaceTag);
        placeNode = digits;
    }
    const float placeLeft =
        placeNode->getPositionX() - placeNode->getContentSize().width * placeNode->getScaleX() / 2;

    const int score = info.getDayly_fraction();
    eng::Node* scoreLabel =
        ScreenWidgets::digits(std::to_string(score), PopupAssets::kRankScoreFont,
                              PopupAssets::kRankScoreFontW, PopupAssets::kRankScoreFontH);
    scoreLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    // Short scores sit a little further right, under the middle of the column;
    // long ones shrink so a clear gap keeps them apart from the place.
    const float scoreX = scoreSign->getPositionX() + scoreSign->getContentSize().width / 2 + 10;
    const float x = score < 100 ? scoreX + 20 : scoreX;
    const float room = placeLeft - kRowGap - x;
    const float width = scoreLabel->getContentSize().width;
    scoreLabel->setScale(width * kScoreScale > room && width > 0 ? room / width : kScoreScale);
    scoreLabel->setPosition(x, mid);
    frame->addChild(scoreLabel, 1, kScoreTag);
}

void RankLayer::tableCellTouched(eng::TableView* /*table*/, eng::TableViewCell* cell) {
    eng::logDebug("RankLayer::tableCellTouched=%d", cell ? cell->getIdx() : -1);
}

void RankLayer::onEnter() {
    PopupLayer::onEnter();
    observers.attach(this);
}

void RankLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
