// The run's collision rules: what the hero and the chaser meet in the
// segment they are over, called per segment from GameScene::moveMap.
//
// Rectangles: the hero's always with the default 85 x 85 box (scaled when
// grown); cells, enemies and props with their segment's position, so every
// test compares run-scene (screen) coordinates.
//
// Every test walks its list in order and many stop at the first rule that
// says stop; the order of cells, enemies and props in a segment is the
// order of its file and matters.

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "game/actors/BaseChase.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/BaseProp.h"
#include "game/actors/EnemyAssets.h"
#include "game/actors/EnemyBrid.h"
#include "game/actors/RunParticles.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/RunTags.h"

namespace {
constexpr const char* kBucketKey = "GameScene::zhuizhuzhe";  // started by "sendShuitong"
constexpr const char* kFetchKey = "GameScene::bingbing";
constexpr float kFrame = 1.f / 60.f;
constexpr float kBandWidth = 100.f;      ///< the pets' coin window at the right edge
constexpr float kMissileSeconds = 0.3f;  ///< the pets' flights and the missile
constexpr float kStoneStrip = 30.f;      ///< height of a stone's underside the head breaks

GameGlobal* G() {
    return GameGlobal::getInstance();
}
float winWidth() {
    return eng::Director::getInstance()->getWinSize().width;
}
void sound(const char* name) {
    Music::getInstance()->playYxMusic(name);
}
/// The enemy's block cell no longer stands in the way.
void dropBlock(BaseEnemy* e) {
    if (Cell* c = e->getcell()) c->setType(Cell::kDestroyed);
}

/// A platform the hero can stand on: ground, a block, or a bridge while shown.
bool isPlatform(const Cell* c, const MyTiledMap* map) {
    const int t = c->getType();
    return t == Cell::kDiMian || t == Cell::kJump1 || (t == Cell::kQiao && map->getFQiao());
}

/// How far below a platform's top the hero's feet may be and still land on
/// it: what one tick of his fall can sink him, at least kLandingSlack.
/// Deeper, he is beside the platform's face, not on it.
constexpr float kLandingSlack = 20.f;
/// px his feet may be below a platform's top at its face (rounding of the motion).
constexpr float kFaceTolerance = 0.5f;
/// px a sprinting hero is kept above a platform: more than his bob moves in a frame.
constexpr float kSprintClearance = 6.f;
float landingSlack(const BaseHero* hero) {
    const float fall = -G()->getHeroFallSpeed();
    return hero->getCurrentState() == BaseHero::kJiangLuo ? std::max(kLandingSlack, fall + 1.f)
                                                          : kLandingSlack;
}

/// The platform's box in the run scene (cells are stored by their
/// bottom-left corner).
eng::Rect platformBox(const Cell* c, const eng::Vec2& mapPos) {
    const eng::Vec2 p = c->getCurrentPoint(mapPos);
    return eng::Rect(p.x, p.y, c->getSize().width, c->getSize().height);
}
}  // namespace

void GameScene::collider(MyTiledMap* map) {
    colliderCell(map);
    collderCellRight(map);
    collderCellTop(map);
    colliderProps(map);
    collderEnemy(map);
    chase_colliderProp(map);
}

void GameScene::chase_collider(MyTiledMap* map) {
    chase_collider_cell(map);
    chase_collider_cellZhangAi(map);
}

namespace {
/// The finish-line rule shared by the landing and block scans: in level
/// mode a hero past a finish-line cell wins the stage. True when it fired.
bool finishLine(GameScene* scene, bool applies, BaseHero* hero, const Cell* c,
                const eng::Vec2& mapPos) {
    if (!applies || c->getType() != Cell::kShengLi) return false;
    if (!(hero->getPositionX() > c->getCurrentPoint(mapPos).x)) return false;
    G()->setPause(true);
    if (User* u = G()->user) u->setisWin(true);
    scene->jiesuan_Notification();
    return true;
}
}  // namespace

bool GameScene::levelFinishLine() const {
    return GkInfo::currentDGk >= 0;
}

void GameScene::keepOutOfPlatforms(MyTiledMap* map) {
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Size hs = hero->getSize();
    for (auto& ref : map->cells) {
        const Cell* c = ref.get();
        if (!isPlatform(c, map)) continue;
        const eng::Rect box = platformBox(c, mapPos);
        const eng::Rect body = hero->getRect();
        if (body.getMaxX() <= box.getMinX() || body.getMinX() >= box.getMaxX()) continue;
        const float bottom = body.getMinY();
        if (hero->getAddSpeed()) {
            // A sprint flies over whatever stands in its way, a bob's step
            // above it: the bob (an action) moves him after this test.
            if (bottom < box.getMaxY() + kSprintClearance && body.getMaxY() > box.getMinY())
                hero->setPositionY(box.getMaxY() + hs.height / 2 + kSprintClearance);
            continue;
        }
        // Rising into a platform's underside: the head bumps, the climb ends.
        if (bottom < box.getMinY() && body.getMaxY() > box.getMinY() &&
            G()->getHeroFallSpeed() > 0.f) {
            hero->setPositionY(box.getMinY() - hs.height / 2);
            G()->setHeroFallSpeed(0.f);
        }
    }
}

void GameScene::colliderCell(MyTiledMap* map) {
    if (!hero || !map) return;
    keepOutOfPlatforms(map);
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Size hs = hero->getSize();
    const float hx = hero->getPositionX();
    const float bottom = hero->getPositionY() - hs.height / 2;
    const bool airborne = hero->isJump1_jump2_jump3();
    const float slack = landingSlack(hero);
    for (auto& ref : map->cells) {
        const Cell* c = ref.get();
        if (finishLine(this, levelFinishLine(), hero, c, mapPos)) return;
        if (hero->getAddSpeed()) {
            hero->setCurrentState(BaseHero::kFly);
            return;
        }
        if (!isPlatform(c, map)) continue;
        const eng::Vec2 p = c->getCurrentPoint(mapPos);
        const float right = p.x + c->getSize().width;
        const float top = p.y + c->getSize().height;
        if (right > hx - hs.width / 2 && p.x < hx) {
            if (bottom > top) {
                if (!airborne) hero->setCurrentState(BaseHero::kJiangLuo);
                return;
            }
            if (bottom >= p.y) {
                // Beside its face rather than on it: the block scan stops him.
                if (bottom < top - slack) continue;
                if (!airborne) {
                    hero->setCurrentState(hero->getIsJiNeng() ? BaseHero::kJiNeng : BaseHero::kRun);
                    G()->setmoguSpeed(0);
                    // He stands on the top, not sunk into it by his last fall.
                    hero->setPositionY(top + hs.height / 2);
                }
                return;
            }
            continue;  // his feet are below this cell
        }
        if (airborne) return;
        hero->setCurrentState(BaseHero::kJiangLuo);
    }
}

void GameScene::collderCellRight(MyTiledMap* map) {
    if (!hero || !map) return;
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Rect body = hero->getRect();
    for (auto& ref : map->cells) {
        const Cell* c = ref.get();
        if (finishLine(this, levelFinishLine(), hero, c, mapPos)) return;
        const int t = c->getType();
        if (t != Cell::kJump1 && t != Cell::kEnemyBlock) continue;
        if (c->getRect(mapPos).intersectsRect(body)) {
            if (hero->getAddSpeed() || hero->getBianDa()) continue;
            hero->setRightColliderCell(true);
            G()->setmoguSpeed(0);
            return;
        }
        hero->setRightColliderCell(false);
    }
    if (platformFace(map)) {
        hero->setRightColliderCell(true);
        G()->setmoguSpeed(0);
    }
}

bool GameScene::platformFace(MyTiledMap* map) {
    if (hero->getAddSpeed()) return false;
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Size hs = hero->getSize();
    const eng::Rect body = hero->getRect();
    for (auto& ref : map->cells) {
        const Cell* c = ref.get();
        if (!isPlatform(c, map)) continue;
        const eng::Rect box = platformBox(c, mapPos);
        // His body reaches past its left face while his feet are below its top
        // and he is not under it: he stands pressed against the face (a landing
        // needs his centre over the platform, see colliderCell).
        if (hero->getPositionX() >= box.getMinX() || body.getMaxX() <= box.getMinX()) continue;
        if (body.getMinY() >= box.getMaxY() - kFaceTolerance || body.getMaxY() <= box.getMinY())
            continue;
        hero->setPositionX(box.getMinX() - hs.width / 2);
        return true;
    }
    return false;
}

// --- the hero's head under a stone -----------------------------------------------------

void GameScene::collderCellTop(MyTiledMap* map) {
    if (!hero || !map) return;
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Rect head = hero->getTopRect();
    for (auto& ref : map->enemies) {
        BaseEnemy* e = ref.get();
        if (e->getType() != BaseEnemy::kShiTou || e->getCollider()) continue;
        const eng::Vec2 p = e->getCurrentPoint(mapPos);
        const eng::Size s = e->getSize();
        const eng::Rect underside(p.x - s.width / 2, p.y - s.height / 2, s.width, kStoneStrip);
        if (!head.intersectsRect(underside)) continue;
        e->setCollider(true);
        e->dest();
        dropBlock(e);
        if (!hero->getAddSpeed() && !hero->getBianDa()) {
            G()->setmoguSpeed(0);
            G()->setHeroFallSpeed(-4.f);
        }
    }
}

// --- enemies -------------------------------------------------------------------------------

void GameScene::collderEnemy(MyTiledMap* map) {
    if (!hero || !map) return;
    const eng::Vec2 mapPos = map->getPosition();
    for (size_t i = 0; i < map->enemies.size(); ++i) {
        BaseEnemy* e = map->enemies[i].get();
        if (e->getCollider()) continue;
        const int kind = e->getType();
        const eng::Rect body = hero->getRect();
        const eng::Rect r = e->getRect(mapPos);
        const bool sprint = hero->getAddSpeed();
        const bool big = hero->getBianDa();

        // 1. The flower's body.
        if (kind == BaseEnemy::kShiRenHua && body.intersectsRect(r)) {
            ++killCount;
            e->dest();
            if (sprint || big) continue;
            if (hero->getHuDun()) {
                close_heroDun();
                continue;
            }
            deathMap = map;
            stopHero();
            return;
        }
        // 2. A grown hero breaks a stone with his body.
        if (kind == BaseEnemy::kShiTou && big && body.intersectsRect(r)) {
            ++killCount;
            e->dest();
            dropBlock(e);
            deathMap = map;
            return;
        }
        // 3. Contact: stomps from above for the stone, the mushroom and the
        // flower; the body for the others.
        const bool stompKind =
            kind == BaseEnemy::kShiTou || kind == BaseEnemy::kMoGu || kind == BaseEnemy::kShiRenHua;
        const bool contact = stompKind ? hero->getButtomRect().intersectsRect(e->getRectTop(mapPos))
                                       : body.intersectsRect(r);
        if (!contact) continue;
        // 4.
        G()->setmoguSpeed(0);
        deathMap = map;
        if (kind == BaseEnemy::kDici) {
            e->setCollider(true);
            if (big) e->dest();
        } else {
            e->dest();
        }
        // 5.
        if (sprint) continue;
        switch (kind) {
            case BaseEnemy::kBrid:
            case BaseEnemy::kDici:
                sound(SoundNames::kBird);
                ++killCount;
                if (big) break;
                if (hero->getHuDun()) {
                    close_heroDun();
                    break;
                }
                stopHero();
                return;
            case BaseEnemy::kWa:
                ++killCount;
                if (big) break;
                if (hero->getHuDun())
                    close_heroDun();
                else
                    heroSubSpeed();
                break;
            case BaseEnemy::kFanQie:
                ++killCount;
                if (big) break;
                if (hero->getHuDun())
                    close_heroDun();
                else
                    showFanQie();
                break;
            case BaseEnemy::kShiTou:
                ++killCount;
                dropBlock(e);
                heroJump();
                break;
            case BaseEnemy::kMoGu:
                heroMoGuJump();
                break;
            case BaseEnemy::kShiRenHua:
                ++killCount;
                heroJump();
                break;
            default:
                break;
        }
    }
}

void GameScene::enemyBridControl(MyTiledMap* map, float dt) {
    if (!map) return;
    const eng::Vec2 mapPos = map->getPosition();
    const float w = winWidth();
    for (auto& ref : map->enemies) {
        if (ref->getType() != BaseEnemy::kBrid || ref->getCollider()) continue;
        auto* bird = dynamic_cast<EnemyBrid*>(ref.get());
        if (!bird) continue;
        const float x = bird->getCurrentPoint(mapPos).x;
        if (x < w && x > w - 200.f) bird->fly(dt);
    }
}

// --- pickups -------------------------------------------------------------------------------

void GameScene::colliderProps(MyTiledMap* map) {
    if (!hero || !map || map->props.empty()) return;
    const float hx = hero->getPositionX();
    const float hy = hero->getPositionY();
    const float hw = hero->getSize().width;
    const float w = winWidth();
    const bool sprint = hero->getAddSpeed();
    const bool pull = sprint || hero->getCiTie();
    const int petKind = pet ? pet->getType() : -1;
    for (size_t i = 0; i < map->props.size(); ++i) {
        BaseProp* p = map->props[i].get();
        const eng::Vec2 pp = p->getCurrentPoint(map);
        if (pp.x < hx - hw) continue;
        if (pull && pp.x < w - 100.f)
            p->moveByRole(hx - pp.x, hy - pp.y, sprint ? 1.f / 60.f : 1.f / 30.f);
        if (p->getCollider() || !p->getRect(map).intersectsRect(hero->getRect())) continue;

        const int kind = p->getType();
        if (kind == BaseProp::kBanana) {
            hero->diuDJ(p);
            ++xiangjiaoCount;
        } else if (kind == BaseProp::kThorn) {
            hero->diuDJ(p);
        }
        const bool bonus = kind == BaseProp::kStar || petKind == 0;
        const std::string image = p->getYuanImage();
        if (image == "yinbi.png" || image == "jinbi.png") ++coinCount;
        if (kind == BaseProp::kSpinach) ++bocaiCount;
        if (kind != BaseProp::kStar && kind != BaseProp::kCoin) ++propCount;
        infiniteLayer->add_jd_xing();
        playPropMusic(p);
        p->collderHou(bonus);
    }
}

void GameScene::playPropMusic(BaseProp* prop) {
    if (!prop) return;
    const int kind = prop->getType();
    if (kind == BaseProp::kStar || kind == BaseProp::kCoin)
        sound(SoundNames::kGold);
    else if (kind == BaseProp::kSpinach)
        sound(SoundNames::kSpinach2);
    else
        sound(SoundNames::kDj);
}

// --- the chaser --------------------------------------------------------------------------

namespace {
/// The chaser's falling state for its current one: with the bucket 1005,
/// as a sheep 1012, otherwise 1004.
int fallingState(int s) {
    if (s == BaseChase::kShuiTong1 || s == BaseChase::kLuoDi) return BaseChase::kLuoDi;
    if (s == BaseChase::kYang || s == BaseChase::kYangLuoDi) return BaseChase::kYangLuoDi;
    return BaseChase::kJiangLuo;
}
/// The chaser's landed state: with the bucket 1008, as a sheep 1011, otherwise 1000.
int landedState(int s) {
    if (s == BaseChase::kShuiTong1 || s == BaseChase::kLuoDi) return BaseChase::kShuiTong1;
    if (s == BaseChase::kYang || s == BaseChase::kYangLuoDi) return BaseChase::kYang;
    return BaseChase::kRun;
}
}  // namespace

void GameScene::chase_collider_cell(MyTiledMap* map) {
    if (!chaser || !map) return;
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Size cs = chaser->getSize();
    for (auto& ref : map->cells) {
        const Cell* c = ref.get();
        if (c->getType() != Cell::kDiMian) continue;
        const float cx = chaser->getPositionX();
        const float bottom = chaser->getPositionY() - cs.height / 2;
        const eng::Vec2 p = c->getCurrentPoint(mapPos);
        const float right = p.x + c->getSize().width;
        const float top = p.y + c->getSize().height;
        const int s = chaser->getCurrentState();
        if (right > cx - cs.width / 2 && cx > p.x) {
            if (bottom > top) {
                if (s == BaseChase::kShuiTong1) chaser->yang_luodi();
                if (chaser->isJump()) return;
                chaser->setCurrentState(fallingState(s));
                return;
            }
            if (bottom >= p.y) {
                if (chaser->isJump()) return;
                chaser->setCurrentState(landedState(s));
                return;
            }
            continue;  // its feet are below this cell
        }
        if (chaser->isJump()) return;
        chaser->setCurrentState(fallingState(s));
    }
}

void GameScene::chase_collider_cellZhangAi(MyTiledMap* map) {
    if (!chaser || !map) return;
    const int s = chaser->getCurrentState();
    if (s == BaseChase::kShuiTong1 || s == BaseChase::kYang || s == BaseChase::kYangLuoDi) return;
    const eng::Vec2 mapPos = map->getPosition();
    const eng::Rect body = chaser->getRect();
    for (auto& ref : map->cells) {
        const int t = ref->getYuanType();
        if (t == Cell::kDiMian || t == Cell::kEnemyBlock) continue;
        if (!ref->getRect(mapPos).intersectsRect(body)) continue;
        if (t == Cell::kJump1 || t == Cell::kMarker) {
            chaser->setCurrentState(BaseChase::kJump1);
        } else if (t == Cell::kFei) {
            chaser->setCurrentState(BaseChase::kJump3);
            chaser->call_JiangLuo();
        }
    }
}

void GameScene::chase_colliderProp(MyTiledMap* map) {
    if (!chaser) return;
    const eng::Rect body = chaser->getRect();
    // 1. Items fired from the item bar. A hidden one has already hit.
    if (eng::Node* banana = getChildByTag(RunTags::kThrownBanana)) {
        if (banana->isVisible() && banana->getBoundingBox().intersectsRect(body)) {
            sound(SoundNames::kBanana);
            banana->setVisible(false);
            chaser->setCurrentState(BaseChase::kXiangJiao);
            return;
        }
    } else if (eng::Node* thorn = getChildByTag(RunTags::kThrownThorn)) {
        if (thorn->isVisible() && thorn->getBoundingBox().intersectsRect(body)) {
            sound(SoundNames::kThorn);
            thorn->setVisible(false);
            chaser->setCurrentState(BaseChase::kCanGer);
            return;
        }
    }
    // 2. What lies in the segment: thrown items trip it, the rest it eats.
    if (!map || map->props.empty()) return;
    const float limit = chaser->getPositionX() - chaser->getSize().width;
    for (auto& ref : map->props) {
        BaseProp* p = ref.get();
        if (p->getCurrentPoint(map).x < limit) continue;
        if (!p->getRect(map).intersectsRect(body)) continue;
        const int kind = p->getType();
        if (kind == BaseProp::kBanana || kind == BaseProp::kThorn) {
            // Only one the hero threw (collided and shown again in flight or
            // on the ground) counts; one lying untouched is not a trap.
            if (!p->getCollider() || !p->isVisible()) continue;
            p->setVisible(false);
            const bool banana = kind == BaseProp::kBanana;
            sound(banana ? SoundNames::kBanana : SoundNames::kThorn);
            chaser->setCurrentState(banana ? BaseChase::kXiangJiao : BaseChase::kCanGer);
            continue;
        }
        p->setCollider(true);
        p->setVisible(false);
    }
}

void GameScene::zhuizhuzhe(float /*dt*/) {
    if (!bucket || !chaser) {
        unschedule(kBucketKey);
        return;
    }
    bucket->shuitongMove(chaser->getPosition());
    if (!bucket->getBoundingBox().intersectsRect(chaser->getRect())) return;
    sound(SoundNames::kBucket);
    bucket->setVisible(false);
    chaser->setIsSt(true);
    unschedule(kBucketKey);
    chaser->setCurrentState(BaseChase::kShuiTong1);
    chaser->shuitong1();
}

// --- the pets ----------------------------------------------------------------------------

void GameScene::colliderCw(MyTiledMap* map) {
    if (!petSkillReady || !pet || !hero || !map) return;
    const int kind = pet->getType();
    if (kind != 10 && kind != 6 && kind != 1 && kind != 2) return;
    petSkillReady = false;
    const float w = winWidth();

    if (kind == 2) {
        // A coin or star the hero missed is fetched to him.
        for (auto& ref : map->props) {
            BaseProp* p = ref.get();
            const float x = p->getCurrentPoint(map).x;
            if (p->getType() != BaseProp::kStar || !(x > 100.f && x < hero->getPositionX()))
                continue;
            chillProp = p;
            pet->setGenSui(true);
            unschedule(kFetchKey);
            schedule([this](float dt) { bingbing(dt); }, kFrame, kFetchKey);
            return;
        }
        pet->setGenSui(true);
        return;
    }

    BaseProp* target = nullptr;
    for (auto& ref : map->props) {
        const float x = ref->getCurrentPoint(map).x;
        if (ref->getType() == BaseProp::kStar && x > w - kBandWidth && x < w) {
            target = ref.get();
            break;
        }
    }
    if (target) {
        const eng::Vec2 at = target->getCurrentPoint(map);
        eng::RefPtr<BaseProp> coin(target);
        BasePet* p = pet;
        eng::FiniteTimeAction* flight = nullptr;
        eng::CallFunc* change = nullptr;
        if (kind == 10) {
            target->setScale(1.5f);
            flight = eng::MoveBy::create(kMissileSeconds, at);
            change = eng::CallFunc::create([coin] { coin->jinbiDa(); });
        } else if (kind == 6) {
            target->setScale(1.4f);
            flight = eng::MoveTo::create(kMissileSeconds, at);
            change = eng::CallFunc::create([coin] { coin->jinbiDa(); });
        } else {
            flight = eng::MoveTo::create(kMissileSeconds, at);
            change = eng::CallFunc::create([coin] { coin->randomChangeType(); });
        }
        pet->runAction(eng::Sequence::create(
            flight, change, eng::CallFunc::create([p] { p->cwControl(); }), nullptr));
    }
    pet->setGenSui(true);
}

void GameScene::bingbing(float dt) {
    BaseProp* p = chillProp;
    if (!p || !hero) {
        unschedule(kFetchKey);
        return;
    }
    if (p->getCollider()) {
        p->setVisible(false);
        chillProp = nullptr;
        unschedule(kFetchKey);
        return;
    }
    eng::Node* map = p->getParent();
    const eng::Vec2 pp = p->getCurrentPoint(map);
    p->moveByRole(hero->getPositionX() + hero->getSize().width - pp.x, hero->getPositionY() - pp.y,
                  dt * 1.1f);
    if (p->getRect(map).intersectsRect(hero->getRect())) {
        p->setCollider(true);
        p->collderHou(false);
    }
}

void GameScene::zhandoujiJineng(MyTiledMap* map) {
    if (!pet || !hero || !map || pet->getType() != 4) return;
    petSkillReady = false;
    const eng::Vec2 mapPos = map->getPosition();
    const float hx = hero->getPositionX();
    const float half = winWidth() / 2;
    for (auto& ref : map->enemies) {
        const eng::Vec2 ep = ref->getCurrentPoint(mapPos);
        if (!(ep.x > hx && ep.x - half < hx)) continue;
        eng::Node* missile = getChildByTag(RunTags::kMissile);
        if (!missile) return;
        missile->setPosition(pet->getPosition());
        missile->setVisible(true);
        RunParticles::restart(missile);
        eng::RefPtr<BaseEnemy> target(ref.get());
        missile->stopAllActions();
        missile->runAction(eng::Sequence::create(
            eng::MoveTo::create(kMissileSeconds, ep), eng::CallFunc::create([target, missile] {
                const int kind = target->getType();
                if (kind == BaseEnemy::kShiTou || kind == BaseEnemy::kMoGu) dropBlock(target.get());
                if (kind == BaseEnemy::kMoGu)
                    target->play(EnemyAssets::kAnimSmoke);
                else
                    target->dest();
                missile->setVisible(false);
            }),
            nullptr));
        return;
    }
}
