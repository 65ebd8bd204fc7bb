/*
 * Turns a pet's kind into its skill, mostly by posting a notification and leaving the effect to
 * whoever observes it. The pet does not touch the hero directly. The type field selects the skill
 * in jineng, while playKind selects the animation separately, so both must be set to the same
 * kind.
 */
#include "game/actors/BasePet.h"

#include "engine/actions/Actions.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/RunNotifications.h"
#include "game/core/GameRandom.h"

namespace {
void post(const char* name) {
    eng::NotificationCenter::getInstance()->postNotification(name);
}
}  // namespace

BasePet::~BasePet() = default;

// Goes straight to Node and loads no armature; the named init does that.
bool BasePet::init() {
    return eng::Node::init();
}

bool BasePet::init(const std::string& name) {
    return eng::Armature::init(name);
}

bool BasePet::init(const std::string& name, eng::Bone* /*parentBone*/) {
    return init(name);
}

void BasePet::playKind(int kind) {
    // Accepts 0 to 13; any other kind keeps the current animation and name.
    if (kind < 0 || kind >= kKindCount) return;
    playing = EnemyAssets::kPetAnimations[kind];
    if (getAnimation()) getAnimation()->play(playing, -1, -1);
}

// Several kinds share one operation: a change to jinlaoban affects types 1, 2, 6 and 10.
void BasePet::jineng() {
    switch (type) {
        case 0:
            adai();
            break;
        case 1:
            tanlangui();
            break;
        case 2:
            bingbing();
            break;
        case 3:
            zhenshizhiyan();
            break;
        case 4:
            zhantouji();
            break;
        case 5:
            fengyan();
            break;
        case 6:
            jinlaoban();
            break;
        case 7:
            fengzhongyun();
            break;
        case 8:
            zhuanzhuan();
            break;
        case 9:
            sishen();
            break;
        case 10:
            xunmengdie();
            break;
        case 11:
            siyechong();
            break;
        case 12:
            youhun();
            break;
        case 13:
            feiji();
            break;
        default:
            break;
    }
}

void BasePet::tanlangui() {
    jinlaoban();
}
void BasePet::bingbing() {
    jinlaoban();
}
void BasePet::zhantouji() {
    post(RunNotifications::kZhanDouJi);
}
void BasePet::fengyan() {
    // Takes one random draw per call, even when no shield follows, so later draws of the run
    // depend on it.
    if (GameRandom::next(0, 9) <= 2) siyechong();
}
void BasePet::jinlaoban() {
    post(RunNotifications::kJinLaoBan);
}
void BasePet::zhuanzhuan() {
    // The magnet prop posts this same notification.
    post(RunNotifications::kCwct);
}
void BasePet::xunmengdie() {
    jinlaoban();
}
void BasePet::siyechong() {
    post(RunNotifications::kHuDun);
}
void BasePet::youhun() {
    post(RunNotifications::kBianDa);
}
void BasePet::feiji() {
    post(RunNotifications::kJiaSuDu);
}

void BasePet::cwControl() {
    setGenSui(true);
}

void BasePet::shengli() {
    // Same duration and final scale as the hero's shrink in his own shengli.
    runAction(eng::ScaleTo::create(4.f, 0.01f));
}
