/*
 * Copies the live run into plain numbers and boxes, then plays the hero's per-tick rules forward
 * on that copy to tell how many ticks a schedule of taps keeps him going. snapshot() has to return
 * true first; survive() then works on local copies alone, so one snapshot can be tried with many
 * plans. Everything on the map is stored where it stands at tick 0 and moved left by a running
 * scroll offset when tested. The order of steps within a tick matters, because each one reads the
 * state, height or speed left by the one before.
 */
#include "game/bot/HeroForecast.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BaseProp.h"
#include "game/actors/EnemyBrid.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"

namespace {
constexpr float kTick = 1.f / 60.f;
constexpr float kMargin = 8.f;        ///< px kept from anything harmful
constexpr float kLookBack = 400.f;    ///< px behind the hero still read
// Has to outlast kHorizon ticks of scrolling: 2600 px over 120 ticks covers about 21 px per tick,
// a mushroom's speed-up included.
constexpr float kLookAhead = 2600.f;  ///< px ahead of the hero read
constexpr int kThrowTicks = 13;       ///< an item leaves the hand after this many ticks
constexpr float kBabyHop = 200.f;
constexpr int kHoverTicks = 90;                 ///< a bird hovers 1.5 s
// About 10.7 px per tick, on top of the map's own scroll.
constexpr float kSwoop = 2.f * 1280.f / 240.f;  ///< px per tick a swooping bird adds
// Taking off needs kFlyEnergy, costs kFlyStart at once and then kFlyTick per tick. From exactly 5,
// the 3 left over last 12 ticks (3 / 0.256 = 11.7).
constexpr float kFlyEnergy = 5.f;
constexpr float kFlyStart = 2.f;
constexpr float kFlyTick = 0.256f;
constexpr float kLandingSlack = 20.f;  ///< the run's landing depth (GameSceneCollisions)
// On flat ground a single jump tapped at tick 0 lands around tick 38.
constexpr int kFaceLater = 45;         ///< ticks: more than a jump takes
constexpr int kBackOnFeet = 60;        ///< ticks: a plan is judged by then when he runs again

eng::Rect grow(const eng::Rect& r, float m) {
    return eng::Rect(r.origin.x - m, r.origin.y - m, r.size.width + 2 * m, r.size.height + 2 * m);
}
eng::Rect shift(const eng::Rect& r, float dx) {
    return eng::Rect(r.origin.x + dx, r.origin.y, r.size.width, r.size.height);
}
}  // namespace

// The lists are emptied before the checks, but the scalar fields keep their earlier values when
// this returns false, so the getters and survive() mean something only after true.
bool HeroForecast::snapshot(GameScene* run) {
    segments_.clear();
    harmful_.clear();
    stomps_.clear();
    walls_.clear();
    throwables_.clear();
    if (!run || !run->hero || run->isEnded()) return false;
    GameGlobal* g = GameGlobal::getInstance();
    if (g->getPause()) return false;
    BaseHero* hero = run->hero;
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    half_ = win.width * GameGlobal::kHeroRestShare;
    // Speed is per second, the forecast counts per tick: a speed of 300 becomes 5 px.
    scroll_ = g->getSpeed() * kTick;
    x_ = hero->getPositionX();
    y_ = hero->getPositionY();
    vy_ = g->getHeroFallSpeed();
    const eng::Size hs = hero->getSize();
    w_ = hs.width;
    h_ = hs.height;
    ceiling_ = win.height;
    state_ = hero->getCurrentState();
    // Kept beside the state because a difference between the two means the state's entry step is
    // still due; survive() then runs it on tick 0.
    pre_ = hero->getPreState();
    jumpCount_ = g->getHeroJumpCount();
    driftSpeed_ = g->getHeroTransfromSpeedX();
    sprint_ = hero->getAddSpeed();
    // Read once and held for the whole forecast: while set, walls and harmful boxes are skipped,
    // but falling off the screen still ends a plan.
    safe_ = sprint_ || hero->getBianDa();
    throwing_ = hero->getIsDiuDaoJu();
    level_ = GkInfo::currentDGk >= 0;
    energy_ = run->infiniteLayer ? run->infiniteLayer->get_tl() : 0.f;
    if (InfiniteLayer* hud = run->infiniteLayer) {
        const eng::Sprite* jump = hud->getButton(InfiniteLayer::kJump);
        const eng::Sprite* fly = hud->getButton(InfiniteLayer::kFly);
        canJump_ = jump && jump->isVisible();
        canFly_ = fly && fly->isVisible();
    }

    const float from = x_ - kLookBack, to = x_ + kLookAhead;
    for (auto& ref : run->runMaps) {
        MyTiledMap* m = ref.get();
        const eng::Vec2 mp = m->getPosition();
        // A segment that only partly overlaps the window is kept, with all its platforms; walls,
        // enemies and items are filtered one by one below.
        if (mp.x > to || mp.x + m->getWidth() < from) continue;
        Segment seg;
        seg.x = mp.x;
        seg.width = m->getWidth();
        const bool bridge = m->getFQiao();
        for (auto& c : m->cells) {
            const int t = c->getType();
            const eng::Vec2 p = c->getCurrentPoint(mp);
            const eng::Size s = c->getSize();
            // A kQiao cell carries the hero only while its segment's getFQiao() holds. A kJump1
            // cell is entered twice, as footing here and as a wall below.
            if (t == Cell::kDiMian || t == Cell::kJump1 || (t == Cell::kQiao && bridge))
                seg.platforms.push_back({p.x, p.y, s.width, s.height});
            if (t == Cell::kShengLi) seg.finish.push_back(p.x);
            if ((t == Cell::kJump1 || t == Cell::kEnemyBlock) && p.x > from && p.x < to)
                walls_.push_back(c->getRect(mp));
        }
        for (auto& ref2 : m->enemies) {
            BaseEnemy* e = ref2.get();
            if (e->getCollider()) continue;
            const float ex = e->getCurrentPoint(mp).x;
            if (ex < from || ex > to) continue;
            const int kind = e->getType();
            if (kind == BaseEnemy::kShiTou || kind == BaseEnemy::kMoGu ||
                kind == BaseEnemy::kShiRenHua) {
                // These three are met from above: the top strip is tested against the feet, and
                // only the flower also gets a body that kills.
                Stomp st;
                st.top = e->getRectTop(mp);
                st.mushroom = kind == BaseEnemy::kMoGu;
                st.bounce = st.mushroom ? 25.f : 20.f;
                st.flower = kind == BaseEnemy::kShiRenHua;
                if (st.flower) st.body = grow(e->getRect(mp), kMargin);
                if (Cell* c = e->getcell()) {
                    if (c->getType() == Cell::kEnemyBlock) {
                        // Read before the push, so it is the index of the strip about to be added.
                        // An index stays valid when the vector grows, which a pointer would not.
                        st.wall = int(walls_.size());
                        walls_.push_back(c->getRect(mp));
                    }
                }
                stomps_.push_back(st);
                continue;
            }
            Box b;
            b.r = grow(e->getRect(mp), kMargin);
            if (kind == BaseEnemy::kWa) {
                // The hop's whole sweep.
                const float dy = e->getPositionY() - e->getStatrPoint().y;
                // Brings the box back down to where the hop starts, then makes it 200 px taller,
                // so the forecast need not know the phase of the hop. Caught 60 px up, the box
                // drops by 60 first.
                b.r.origin.y -= dy;
                b.r.size.height += kBabyHop;
            } else if (kind == BaseEnemy::kBrid) {
                auto* bird = dynamic_cast<EnemyBrid*>(e);
                b.vx = -kSwoop;
                if (bird && bird->getBridFly()) {
                    // Already swooping: with an empty hover every tick from the first counts as
                    // swoop.
                    b.hoverFrom = b.hoverTo = 0;
                } else if (bird && bird->getIsFly()) {
                    b.hoverFrom = 0;  // hovering: at most 1.5 s more
                    b.hoverTo = kHoverTicks;
                } else {
                    // Scrolls in until it reaches the right edge, hovers, swoops.
                    const float cx = e->getCurrentPoint(mp).x;
                    // Ticks until the bird's x passes the right edge. At x 1680 on a 1280 px
                    // screen with 5 px per tick that is 400 / 5 + 1 = 81, so it hovers from 81 to
                    // 171. A standing map gives 0 and avoids the division.
                    b.hoverFrom =
                        scroll_ > 0 ? std::max(0, int((cx - win.width) / scroll_) + 1) : 0;
                    b.hoverTo = b.hoverFrom + kHoverTicks;
                }
                // Birds get the margin twice, 16 px in all, as their timing is the roughest
                // estimate here.
                b.r = grow(b.r, kMargin);
            }
            harmful_.push_back(b);
        }
        for (auto& ref3 : m->props) {
            BaseProp* p = ref3.get();
            const int kind = p->getType();
            if (p->getCollider() || (kind != BaseProp::kBanana && kind != BaseProp::kThorn))
                continue;
            const eng::Rect r = p->getRect(m);
            if (r.origin.x < from || r.origin.x > to) continue;
            throwables_.push_back(r);
        }
        segments_.push_back(std::move(seg));
    }
    // The run tests the segments under the hero from left to right.
    std::stable_sort(segments_.begin(), segments_.end(),
                     [](const Segment& a, const Segment& b) { return a.x < b.x; });
    // Walls listed twice (an enemy block seen as a cell and as its enemy's) are harmless.
    return true;
}

// Returns the tick at which the hero is stopped or killed, or kHorizon when the plan gets through.
// Each tick applies the taps, then his state machine, solid faces, the landing scan, contacts and
// last the energy and drift.
int HeroForecast::survive(const Plan& plan) const {
    const float g = 1.f;
    float x = x_, y = y_, vy = vy_, drift = driftSpeed_, scroll = scroll_, energy = energy_;
    int state = state_, pre = pre_, jumps = jumpCount_;
    bool holding = plan.holding, throwing = throwing_;
    // How much of a throw has already passed is not read, so a running one is given its full
    // length.
    int throwLeft = throwing ? kThrowTicks : 0;
    float offset = 0;  // px the map has scrolled since tick 0
    // Spent marks belong to this call, so every plan starts with all stomps, walls and items in
    // place.
    std::vector<char> used(stomps_.size(), 0);
    std::vector<char> wallGone(walls_.size(), 0);
    std::vector<char> taken(throwables_.size(), 0);
    auto airborne = [&] {
        return state == BaseHero::kJump1 || state == BaseHero::kJump2 || state == BaseHero::kFly ||
               state == BaseHero::kDaoJu;
    };

    for (int t = 0; t < kHorizon; ++t) {
        // Input at the start of the tick.
        if (!sprint_) {
            // The count picks the jump: 2 gives the first, 1 the second. With none left a tap
            // changes no state, though the count still drops; running again sets it back to 2.
            if (plan.jumpAt == t || plan.jump2At == t) {
                if (jumps == 2)
                    state = BaseHero::kJump1;
                else if (jumps == 1)
                    state = BaseHero::kJump2;
                --jumps;
            }
            if (plan.flyAt == t && energy >= kFlyEnergy) {
                energy = std::max(0.f, energy - kFlyStart);
                state = BaseHero::kFly;
                holding = true;
            }
            if (plan.releaseAt == t && holding) {
                holding = false;
                state = BaseHero::kJiangLuo;
            }
        }
        // The hero's own update.
        bool wall = false;
        // The state machine stands still during a throw, so he keeps his height until the last
        // tick drops him into a fall.
        if (throwing) {
            if (--throwLeft <= 0) {
                throwing = false;
                state = BaseHero::kJiangLuo;
            }
        } else {
            // The first tick in a state only sets it up; movement begins on the next one.
            const bool enter = state != pre;
            if (enter) pre = state;
            switch (state) {
                case BaseHero::kJump1:
                case BaseHero::kJump2:
                    if (enter) {
                        // The following ticks add 19, 18 and so on down to 0, a rise of 190 px,
                        // and the first negative speed turns the jump into a fall.
                        vy = 20;
                    } else {
                        vy -= g;
                        y += vy;
                        if (vy < 0) state = BaseHero::kJiangLuo;
                    }
                    break;
                case BaseHero::kFly:
                    if (!enter && !sprint_ && !(y > ceiling_ - h_ / 2)) {
                        vy -= g;
                        y += vy;
                    }
                    break;
                case BaseHero::kRun:
                    if (enter) jumps = 2;
                    break;
                case BaseHero::kJiangLuo:
                    if (enter) {
                        // A fall starts at this speed whatever he had before, then moves him 5, 6,
                        // 7 px.
                        vy = -4;
                    } else if (!sprint_) {
                        vy -= g;
                        y += vy;
                    }
                    break;
                case BaseHero::kDaoJu:
                    if (enter) {
                        throwing = true;
                        throwLeft = kThrowTicks;
                    }
                    break;
                default:
                    break;
            }
        }
        // Set again every tick so gravity cannot add up: the next tick takes off 1 and climbs a
        // steady 5.5 px.
        if (state == BaseHero::kFly) vy = 6.5f;
        // The top of the screen ends every climb.
        if (y > ceiling_ - h_ / 2) {
            y = ceiling_ - h_ / 2;
            if (vy > 0 && state != BaseHero::kFly) vy = 0;
        }
        x += drift - g;

        // The map scrolls; the tests of the segment under the hero.
        offset += scroll;
        // A fast fall could step right over a 20 px landing band, so the band grows with the step:
        // at 30 px per tick it is 31 px deep.
        const float slack =
            state == BaseHero::kJiangLuo ? std::max(kLandingSlack, -vy + 1.f) : kLandingSlack;
        // Ground and platforms are solid: a face stops him, an underside ends a climb.
        for (const Segment& seg : segments_) {
            const float sx = seg.x - offset;
            if (sx > x + w_ || sx + seg.width < x - w_) continue;
            for (const Platform& p : seg.platforms) {
                const float px = p.x - offset;
                if (px + p.w <= x - w_ / 2 || px >= x + w_ / 2 + kMargin) continue;
                const float feet = y - h_ / 2, head = y + h_ / 2;
                if (sprint_) continue;
                // A face met with his feet below its top holds him back (the
                // margin ahead keeps the bot from only just making a top).
                if (x < px && feet < p.y + p.h - 0.5f && head > p.y) wall = true;
                // His head is put at the underside and the climb stopped; in a jump the next
                // tick's speed is then -1, which starts the fall.
                if (feet < p.y && head > p.y && vy > 0) {
                    y = p.y - h_ / 2;
                    vy = 0;
                }
            }
        }
        // Running into a face far ahead is the next obstacle, not this plan's
        // end: there is time for another jump before it.
        if (wall) return state == BaseHero::kRun && t >= kFaceLater ? kHorizon : t;
        const eng::Rect body(x - w_ / 2, y - h_ / 2, w_, h_);
        const float bottom = y - h_ / 2;
        for (const Segment& seg : segments_) {
            const float sx = seg.x - offset;
            // Near a seam two segments can pass this test, and the right one, scanned last, can
            // override the state the left one set.
            if (!(sx + seg.width > x - w_ && sx < x)) continue;
            if (level_)
                for (float f : seg.finish)
                    if (x > f - offset) return kHorizon;
            if (sprint_) {
                state = BaseHero::kFly;
                continue;
            }
            const bool air = airborne();
            // Platforms are tried in cell order. One that is not under him marks him as falling,
            // and a later one that is can still put him back on his feet.
            for (const Platform& p : seg.platforms) {
                const float px = p.x - offset;
                if (px + p.w > x - w_ / 2 && px < x) {
                    const float top = p.y + p.h;
                    // Strictly above only: a running hero's feet are exactly at the top and must
                    // go on to the landing branch.
                    if (bottom > top) {
                        if (!air) state = BaseHero::kJiangLuo;
                        break;
                    }
                    if (bottom >= p.y) {
                        // With the top at 200 and a slack of 20, feet at 180 land and feet at 179
                        // do not.
                        if (bottom < top - slack) continue;  // at its face, not on it
                        // Jumping, flying or throwing he passes the top without landing; otherwise
                        // he is set exactly on it, which keeps a runner from sinking.
                        if (!air) {
                            state = BaseHero::kRun;
                            y = top + h_ / 2;
                            scroll = scroll_;  // landing ends a mushroom's speed-up
                        }
                        break;
                    }
                    continue;
                }
                if (air) break;
                state = BaseHero::kJiangLuo;
            }
        }
        if (!safe_) {
            for (size_t i = 0; i < walls_.size(); ++i)
                if (!wallGone[i] && shift(walls_[i], -offset).intersectsRect(body)) wall = true;
            if (wall) return t;
        }
        for (size_t i = 0; i < throwables_.size(); ++i) {
            if (taken[i] || !shift(throwables_[i], -offset).intersectsRect(body)) continue;
            // Each item is taken once. The throw itself starts with the next tick's entry step.
            taken[i] = 1;
            state = BaseHero::kDaoJu;
        }
        // This box starts at his centre and reaches forward, not from his left edge: for an 85 by
        // 85 hero it spans x to x + 55 and y - 17 to y + 23.
        const eng::Rect feet(x, y - h_ / 5, w_ - 30, 40);
        for (size_t i = 0; i < stomps_.size(); ++i) {
            if (used[i]) continue;
            const Stomp& s = stomps_[i];
            // Tested before the top, so touching the body kills even when the feet meet the top in
            // the same tick. A protected hero uses the flower up without a bounce.
            if (s.flower && shift(s.body, -offset).intersectsRect(body)) {
                if (!safe_) return t;
                used[i] = 1;
                continue;
            }
            if (!shift(s.top, -offset).intersectsRect(feet)) continue;
            used[i] = 1;
            if (s.wall >= 0) wallGone[size_t(s.wall)] = 1;
            if (sprint_) continue;
            // The state is left alone: a hero already falling rises from here in kJiangLuo, since
            // entering it anew would set the speed to -4. A mushroom adds about 8.3 px per tick of
            // scroll until he lands; the others leave him one more jump.
            vy = s.bounce;
            if (s.mushroom)
                scroll = scroll_ + 500.f * kTick;
            else
                jumps = 1;
        }
        if (!safe_) {
            for (const Box& b : harmful_) {
                float dx = -offset;
                if (b.hoverFrom >= 0) {
                    // A bird: held against the scroll while it hovers, then swooping.
                    const int n = t + 1;
                    // Gives back the scroll of the ticks spent hovering, so the bird stands still
                    // on screen. With 5 px per tick and a hover from 81, tick count 100 has
                    // scrolled 500 and returns 95, the same 405 as on arrival.
                    dx += float(std::clamp(n - b.hoverFrom, 0, b.hoverTo - b.hoverFrom)) * scroll_;
                    if (n > b.hoverTo) dx += float(n - b.hoverTo) * b.vx;
                }
                if (shift(b.r, dx).intersectsRect(body)) return t;
            }
        }
        // The scene's part after the scroll.
        if (y < 0) return t;
        if (state == BaseHero::kFly && !sprint_) {
            energy -= kFlyTick;
            if (energy <= 0) {
                energy = 0;
                state = BaseHero::kJiangLuo;
            }
        }
        // Left of half_ he gains 1.5 px per tick (2.5 less 1); from there on the two cancel and
        // his x holds. It takes effect on the next tick, as x has already moved.
        drift = x < half_ ? 2.5f : g;
        // Back on his feet well after the plan's taps: what comes next is the
        // next obstacle, with jumps of its own.
        if (state == BaseHero::kRun && t >= kBackOnFeet) return kHorizon;
    }
    // Still in the air at the end: fine only when some platform is below him.
    if (state == BaseHero::kRun || sprint_) return kHorizon;
    const float bottom = y - h_ / 2;
    // Platforms are placed by the normal scroll over the whole horizon, without a mushroom's
    // speed-up.
    const float offsetEnd = scroll_ * kHorizon;
    for (const Segment& seg : segments_)
        for (const Platform& p : seg.platforms) {
            const float px = p.x - offsetEnd;
            if (px + p.w > x - w_ / 2 && px < x && p.y + p.h <= bottom + 1) return kHorizon;
        }
    // One short of kHorizon, so the bot's test for getting through fails, yet the plan still beats
    // those that end sooner when it has to take the longest.
    return kHorizon - 1;
}
