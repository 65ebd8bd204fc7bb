// The pattern library and the pickup placement. A segment is a run of
// readable patterns (a gap, a step, one enemy, a platform) separated by flat
// ground whose length shrinks as the difficulty rises; every pattern's size
// is taken from the jump physics at the ring's speed, and a segment whose
// route the checker cannot plan is drawn again with the next random numbers.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/levels/Designer.h"

namespace assetgen::levels {

namespace {

double snap(double v) {
    return std::round(v / kTileSize) * kTileSize;
}
double lerp(double a, double b, double t) {
    return a + (b - a) * std::clamp(t, 0.0, 1.0);
}
bool has(const SegmentStyle& s, const char* enemy) {
    return std::find(s.enemies.begin(), s.enemies.end(), enemy) != s.enemies.end();
}

constexpr double kMaxTop = 320.0;
constexpr double kCoinSpacing = 50.0;
constexpr double kCoinLift = 45.0;  // a coin's centre above the ground: met by a running hero

enum class Pattern {
    SmallGap,
    Gap,
    GapUp,
    GapDown,
    StepUp,
    StepDown,
    Platform,
    Spikes,
    Stone,
    Tomato,
    Mushroom,
    Bird,
    SpikesPair,
    WideGap,
    HighStep,
    Flower,
    Baby,
    Count
};

bool allowed(Pattern p, const SegmentStyle& s, double d, double top) {
    switch (p) {
        case Pattern::SmallGap:
            return true;
        case Pattern::Gap:
            return d >= 0.15;
        case Pattern::GapUp:
            return d >= 0.25 && top + 80 <= kMaxTop;
        case Pattern::GapDown:
            return d >= 0.25 && top - 40 >= kJoinTop;
        case Pattern::StepUp:
            return d >= 0.1 && top + 40 <= kMaxTop;
        case Pattern::StepDown:
            return top > kJoinTop;
        case Pattern::Platform:
            return true;
        case Pattern::Spikes:
            return has(s, "dici");
        case Pattern::Stone:
            return has(s, "shitou");
        case Pattern::Tomato:
            return has(s, "fanqie");
        case Pattern::Mushroom:
            return has(s, "mogu");
        case Pattern::Bird:
            return has(s, "brid");
        case Pattern::SpikesPair:
            return has(s, "dici") && d >= 0.5 && !s.spaced;  // two hazards a jump apart
        case Pattern::WideGap:
            return s.allowDouble && d >= 0.45;
        case Pattern::HighStep:
            return s.allowDouble && d >= 0.5 && top + 160 <= kMaxTop + 40;
        case Pattern::Flower:
            return s.allowDouble && has(s, "shirenhua");
        case Pattern::Baby:
            return s.allowDouble && has(s, "wawa");
        case Pattern::Count:
            return false;
    }
    return false;
}

// Lays one pattern at the cursor; returns the flat run it needs after it.
double lay(Pattern p, SegmentBuilder& b, DesignRng& rng, const SegmentStyle& s, double d) {
    const double single = maxGapWidth({0}, 0, s.speed);
    const double dbl = maxGapWidth({20}, 0, s.speed);
    switch (p) {
        case Pattern::SmallGap:
            b.gap(snap(lerp(120, 0.5 * single, rng.uniform(0, d + 0.2))));
            return 360;
        case Pattern::Gap:
            b.gap(snap(single * rng.uniform(0.5, lerp(0.6, 0.8, d))));
            return 400;
        case Pattern::GapUp: {
            const double dh = 40.0 * (1 + rng.below(2));
            b.gap(snap(maxGapWidth({0}, dh, s.speed) * rng.uniform(0.4, 0.6)), dh);
            return 400;
        }
        case Pattern::GapDown: {
            const double dh = -std::min(b.top() - kJoinTop, 40.0 * (1 + rng.below(3)));
            b.gap(snap(single * rng.uniform(0.5, 0.7)), dh);
            return 400;
        }
        case Pattern::StepUp:
            b.step(std::min(kMaxTop - b.top(), 40.0 * (1 + rng.below(d > 0.3 ? 3 : 2))));
            return 400;
        case Pattern::StepDown:
            b.step(-std::min(b.top() - kJoinTop, 40.0 * (1 + rng.below(4))));
            return 300;
        case Pattern::Platform: {
            const double len = snap(rng.uniform(360, 560));
            const double lift = 160 + 40 * rng.below(2);
            b.platform(b.x() + 120, len, b.top() + lift);
            b.run(len + 240);
            return 200;
        }
        case Pattern::Spikes:
            b.enemy("dici", 80);
            b.run(240);
            return 360;
        case Pattern::Stone:
            b.enemy("shitou", 80);
            b.run(240);
            return 360;
        case Pattern::Tomato:
            b.enemy("fanqie", 80);
            b.run(240);
            return 400;
        case Pattern::Mushroom:
            // A stomp throws the hero 300 px up and speeds the scroll: keep the landing flat.
            b.enemy("mogu", 80);
            b.run(240);
            return 1400;
        case Pattern::Bird:
            b.bird(300, std::max(kBirdMinHeight, b.top() + kHeroSize + kSingleJumpPeak + 60));
            b.run(600);
            return 600;
        case Pattern::SpikesPair: {
            const double apart = snap(pxPerTick(s.speed) * 38 + 160);
            b.enemy("dici", 80);
            b.enemy("dici", 80 + apart);
            b.run(apart + 240);
            return 400;
        }
        case Pattern::WideGap:
            b.gap(snap(rng.uniform(single * 1.05, lerp(0.7, 0.85, d) * dbl)));
            return 480;
        case Pattern::HighStep:
            b.step(snap(rng.uniform(160, 240)));
            return 440;
        case Pattern::Flower:
            b.enemy("shirenhua", 120);
            b.run(320);
            return 480;
        case Pattern::Baby:
            b.enemy("wawa", 80);
            b.run(200);
            return 440;
        case Pattern::Count:
            break;
    }
    return 400;
}

// Weighted choice: early patterns fade as the difficulty rises, hard ones grow.
Pattern choose(DesignRng& rng, const SegmentStyle& s, double d, double top) {
    std::vector<std::pair<Pattern, double>> options;
    for (int i = 0; i < static_cast<int>(Pattern::Count); ++i) {
        const Pattern p = static_cast<Pattern>(i);
        if (!allowed(p, s, d, top)) continue;
        double w = 1.0;
        if (p == Pattern::SmallGap) w = lerp(3.0, 0.6, d);
        if (p == Pattern::Platform) w = 0.8;
        if (p == Pattern::StepDown) w = top > kJoinTop + 80 ? 2.0 : 0.8;
        if (p == Pattern::WideGap || p == Pattern::Flower || p == Pattern::HighStep)
            w = lerp(0.3, 1.6, d);
        if (p == Pattern::Mushroom || p == Pattern::Bird) w = 0.6;
        options.push_back({p, w});
    }
    double total = 0;
    for (const auto& o : options) total += o.second;
    double r = rng.uniform(0, total);
    for (const auto& o : options) {
        if ((r -= o.second) <= 0) return o.first;
    }
    return options.back().first;
}

bool isGap(Pattern p) {
    return p == Pattern::SmallGap || p == Pattern::Gap || p == Pattern::GapUp ||
           p == Pattern::GapDown || p == Pattern::WideGap;
}

Segment designSegment(const std::string& path, Theme theme, const SegmentStyle& s, double d,
                      DesignRng& rng, bool first, bool last) {
    SegmentBuilder b(path, theme);
    const double end = b.width() - (last ? 1000 : 500);
    // The human rules: calm ground after the start and after a landing from a gap, and in
    // spaced rings room between any two hazards (the landing lies up to a jump past the lip).
    const double calm = s.speed * kHumanCalmSeconds;
    b.run(first ? snap(std::max(1400.0, calm + kHeroRestX + 200)) : 480);
    while (true) {
        const Pattern p = choose(rng, s, d, b.top());
        const double after = lay(p, b, rng, s, d);
        double spacing = snap(after * lerp(1.2, 0.75, d) + rng.uniform(0, 120));
        if (isGap(p)) spacing = std::max(spacing, snap(calm + 560));
        if (s.spaced) spacing = std::max(spacing, snap(s.speed * kHumanSpacingSeconds + 120));
        if (b.x() + spacing + 1200 > end) {
            // The calm after the last pattern, but never past the segment's end.
            b.run(std::clamp(b.width() - 200 - b.x(), 0.0, std::max(spacing, 360.0)));
            break;
        }
        b.run(spacing);
    }
    if (b.top() > kJoinTop) b.step(kJoinTop - b.top());
    if (b.top() < kJoinTop) b.step(kJoinTop - b.top());
    if (last) {
        b.run(std::max(0.0, b.width() - 600 - b.x()));
        b.finish(b.width() - 600);
    }
    return b.build();
}

bool nearEnemy(const Segment& s, double x, double range) {
    for (const PointObject& e : s.enemies) {
        if (enemyInfo(e.name).kind != 2 && std::abs(e.x - x) < range) return true;
    }
    return false;
}

double groundTopAt(const Segment& s, double x) {
    double top = -1;
    for (const BoxObject& c : s.cells) {
        if (c.name == names::kGround && c.box.y <= 0.5 && x >= c.box.x && x < c.box.right())
            top = std::max(top, c.box.top());
    }
    return top;
}

// A pickup stays on the screen and clear of the ground (also over a step's face).
bool pickupFits(const Segment& s, double x, double y) {
    if (y > kScreenHeight - 40 || x < 40 || x > s.width - 40) return false;
    for (double dx : {-30.0, 0.0, 30.0}) {
        if (groundTopAt(s, x + dx) + 20 > y) return false;
    }
    if (groundTopAt(s, x) < 0) {
        // Over a gap: above the lower of its two lips.
        double left = -1, right = -1;
        for (double dx = kTileSize; dx < 2000 && (left < 0 || right < 0); dx += kTileSize) {
            if (left < 0) left = groundTopAt(s, x - dx);
            if (right < 0) right = groundTopAt(s, x + dx);
        }
        const double lip = left < 0 ? right : right < 0 ? left : std::min(left, right);
        if (lip + 20 > y) return false;
    }
    return true;
}

struct Airborne {
    double from, to;
};

// Pickups of one segment: coins along the planned jumps, rows on the running line (a fraction
// `lineKeep` of them), coins on the platforms, and one power-up.
void placePickups(Segment& s, const std::vector<PlannedJump>& jumps, double speed, double lineKeep,
                  DesignRng& rng) {
    s.pickups.clear();
    const double v = pxPerTick(speed);
    std::vector<Airborne> air;
    for (const PlannedJump& j : jumps) {
        air.push_back({j.takeoffX - 40, j.landingX + 40});
        const std::vector<double> h = heroJumpTrajectory(j.plan);
        const int ticks = static_cast<int>((j.landingX - j.takeoffX) / v);
        for (int t = 3; t < ticks - 1 && t < static_cast<int>(h.size()); t += 4) {
            const double x = j.takeoffX + t * v;
            const double y = j.takeoffTop + h[t] + kHeroHalf;
            if (pickupFits(s, x, y)) s.pickups.push_back({"xingxing", x, y});
        }
    }
    auto inAir = [&](double x) {
        for (const Airborne& a : air) {
            if (x > a.from && x < a.to) return true;
        }
        return false;
    };
    int lineIndex = 0;
    int kept = 0;
    bool powerUp = false;
    static const char* kPowerUps[] = {"citie", "dun", "bocai", "jisu", "xiangjiao", "canger", "sj"};
    for (const BoxObject& c : s.cells) {
        if (c.name != names::kGround) continue;
        const bool ground = c.box.y <= 0.5;
        for (double x = c.box.x + 60; x < c.box.right() - 40; x += kCoinSpacing) {
            if (ground && (inAir(x) || nearEnemy(s, x, 160))) continue;
            if (!ground) {
                s.pickups.push_back({"xingxing", x, c.box.top() + kCoinLift});
                continue;
            }
            // Rows of seven with a pause of two.
            const int slot = lineIndex++ % 9;
            if (slot >= 7) continue;
            if (std::floor((lineIndex)*lineKeep) <= std::floor((lineIndex - 1) * lineKeep))
                continue;
            ++kept;
            if (!powerUp && kept == 40 && x > 1200) {
                s.pickups.push_back({kPowerUps[rng.below(7)], x, c.box.top() + kCoinLift});
                powerUp = true;
                continue;
            }
            s.pickups.push_back({"xingxing", x, c.box.top() + kCoinLift});
        }
    }
}

// Extra pickups for the third star: a row of coins reached by a double jump or by flying over a
// flat stretch without enemies or jumps.
int addExtraRow(Segment& s, const std::vector<PlannedJump>& jumps, int row, double y) {
    int added = 0;
    for (const BoxObject& c : s.cells) {
        if (c.name != names::kGround || c.box.y > 0.5) continue;
        for (double x = c.box.x + 200 + 130 * row; x + 400 < c.box.right(); x += 1300) {
            bool clear = !nearEnemy(s, x + 150, 400);
            for (const PlannedJump& j : jumps)
                clear = clear && (x + 400 < j.takeoffX - 100 || x > j.landingX + 100);
            for (const PointObject& e : s.enemies)
                clear = clear && (enemyInfo(e.name).kind != 2 || std::abs(e.x - x) > 1400);
            bool taken = false;
            for (const PointObject& p : s.pickups)
                taken =
                    taken || (std::abs(p.x - x) < 360 && std::abs(p.y - (c.box.top() + y)) < 40);
            const double rowY = std::min(c.box.top() + y, kScreenHeight - 80);
            if (!clear || taken) continue;
            for (int i = 0; i < 6; ++i) {
                if (pickupFits(s, x + i * 60, rowY)) {
                    s.pickups.push_back({"xingxing", x + i * 60, rowY});
                    ++added;
                }
            }
            return added;
        }
    }
    return added;
}

}  // namespace

void designRing(RingDesign& out, const std::string& name, RingKind kind,
                const std::string& pathPrefix, Theme theme, int count, SegmentStyle style,
                double endDifficulty, uint32_t seed) {
    DesignRng rng(seed);
    out.segments.clear();
    std::vector<std::vector<PlannedJump>> jumps;
    for (int i = 0; i < count; ++i) {
        const double d = count > 1 ? lerp(style.difficulty, endDifficulty, double(i) / (count - 1))
                                   : style.difficulty;
        const std::string path = pathPrefix + std::to_string(i + 1) + ".tmx";
        const bool last = kind == RingKind::Stage && i + 1 == count;
        // Drawn again until the route through the ring so far (at every speed it is played
        // at) has a fair jump for every obstacle.
        for (int attempt = 0; attempt < 60; ++attempt) {
            Segment seg = designSegment(path, theme, style, d, rng, i == 0, last);
            out.segments.push_back(seg);
            Ring prefix{name, RingKind::Stage, style.speed, {}, style.spaced};
            for (const Segment& s : out.segments) prefix.segments.push_back(&s);
            std::vector<Finding> problems = humanProblems(prefix, humanFigures(prefix));
            for (Finding& p : enemyProblems(prefix)) problems.push_back(std::move(p));
            if (kind == RingKind::Endless)
                planRoute(Ring{name, RingKind::Stage, kEndlessCheckSpeed, prefix.segments},
                          &problems);
            planRoute(prefix, &problems);
            if (problems.empty() || attempt == 59) break;
            out.segments.pop_back();
        }
    }
    // The planned jumps, per segment in its own coordinates.
    {
        Ring whole{name, RingKind::Stage, style.speed, {}};
        for (const Segment& s : out.segments) whole.segments.push_back(&s);
        jumps.assign(out.segments.size(), {});
        for (PlannedJump j : planRoute(whole, nullptr)) {
            const size_t seg =
                std::min(out.segments.size() - 1, static_cast<size_t>(j.takeoffX / kSegmentWidth));
            const double offset = seg * kSegmentWidth;
            j.takeoffX -= offset;
            j.landingX -= offset;
            jumps[seg].push_back(j);
        }
    }
    // Pickups: every line coin first, then thin the line so that an ordinary run stays short of
    // the third star, then add rows up high until the third star is there for the taking.
    auto rebuild = [&](double keep) {
        DesignRng coins(seed ^ 0x5bd1e995u);
        for (size_t i = 0; i < out.segments.size(); ++i)
            placePickups(out.segments[i], jumps[i], style.speed, keep, coins);
        out.ring = Ring{name, kind, style.speed, {}, style.spaced};
        for (const Segment& s : out.segments) out.ring.segments.push_back(&s);
    };
    rebuild(1.0);
    if (kind == RingKind::Stage) {
        for (double keep = 1.0; keep > 0.3 && ordinaryPickups(out.ring) > 340; keep -= 0.05)
            rebuild(keep);
        const double heights[] = {kHeroSize + kDoubleJumpPeak - 60, 520, 300};
        // A hop row (a single jump reaches it) where an ordinary run would fall short of two stars.
        for (int round = 0; round < 12 && ordinaryPickups(out.ring) < 270; ++round) {
            for (size_t i = 0; i < out.segments.size() && ordinaryPickups(out.ring) < 270; ++i) {
                addExtraRow(out.segments[i], jumps[i], round, 150);
            }
        }
        for (int round = 0; round < 24 && totalPickups(out.ring) < 460; ++round) {
            for (size_t i = 0; i < out.segments.size() && totalPickups(out.ring) < 460; ++i) {
                addExtraRow(out.segments[i], jumps[i], round, heights[round % 3]);
            }
        }
    } else {
        for (size_t i = 0; i < out.segments.size(); ++i)
            addExtraRow(out.segments[i], jumps[i], 0, 520);
    }
}

void designBonus(RingDesign& out, int count) {
    out.segments.clear();
    for (int i = 0; i < count; ++i) {
        SegmentBuilder b("map/cj/cj" + std::to_string(i + 1) + ".tmx", Theme::Bonus);
        // Gentle terraces, never a gap; coins in waves at three heights.
        const double tops[] = {120, 160, 200, 160};
        for (int k = 0; k < 4; ++k) {
            b.run(960);
            if (k < 3) b.step(tops[k + 1] - tops[k]);
        }
        b.step(kJoinTop - b.top());
        Segment s = b.build();
        for (const BoxObject& c : s.cells) {
            if (c.name != names::kGround) continue;
            for (double x = c.box.x + 40; x < c.box.right() - 20; x += 40) {
                const double phase = (x + i * 333) / 380.0;
                s.pickups.push_back({"xingxing", x, c.box.top() + kCoinLift});
                s.pickups.push_back({"xingxing", x, c.box.top() + 200 + 90 * std::sin(phase)});
                if (static_cast<int>(x / 40) % 3 == 0) s.pickups.push_back({"xingxing", x, 600});
            }
        }
        out.segments.push_back(s);
    }
    out.ring = Ring{"bonus", RingKind::Bonus, kBaseSpeed, {}};
    for (const Segment& s : out.segments) out.ring.segments.push_back(&s);
}

void designTutorial(RingDesign& out) {
    out.segments.clear();
    const double w = kTutorialSegmentWidth;
    {
        SegmentBuilder b("map/xsyd/xsyd1.tmx", Theme::Desert, w);
        b.run(2000);
        // The jump lesson: the hint pauses the run right before a small gap; tapping at once
        // clears it.
        b.hint("jump", 2000);
        b.run(60);
        b.gap(200);
        b.run(700);
        b.gap(160);
        b.run(700);
        // The double jump lesson: a hint up in the air in front of a high step catches the
        // hero in his first jump and asks for the second.
        b.hint("jump2", 3960, 530, 380);
        b.run(300);
        b.step(240);
        b.run(1000);
        b.step(-240);
        b.run(400);
        b.hint("fei1", b.x() + 200);
        b.run(b.x() < 7600 ? 7600 - b.x() : 0);
        // The fly lesson: hold fly over the long chasm until the hero is one body width past its
        // far side (the game reads that from this segment's ground).
        b.hint("fei", 7600);
        b.run(500);
        b.gap(2300);
        b.run(w - b.x());
        Segment s = b.build();
        for (double x = 400; x < 2000; x += 60)
            s.pickups.push_back({"xingxing", x, kJoinTop + kCoinLift});
        for (double x = 8200; x < 10900; x += 60) s.pickups.push_back({"xingxing", x, 640});
        for (double x = 11000; x < 11900; x += 60)
            s.pickups.push_back({"xingxing", x, kJoinTop + kCoinLift});
        out.segments.push_back(s);
    }
    {
        SegmentBuilder b("map/xsyd/xsyd2.tmx", Theme::Desert, w);
        // From the item hint on the jump button is hidden: flat ground only.
        b.run(1500);
        b.hint("dj", 1500);
        b.run(2500);
        b.hint("jn", 4000);
        b.run(4000);
        b.finish(9000);
        b.run(w - b.x());
        Segment s = b.build();
        for (double x = 300; x < 8800; x += 60) {
            if (std::abs(x - 6000) < 200) continue;
            s.pickups.push_back({"xingxing", x, kJoinTop + kCoinLift});
            if (x > 4200 && x < 5800) s.pickups.push_back({"xingxing", x, kJoinTop + 220});
        }
        out.segments.push_back(s);
    }
    out.ring = Ring{"tutorial", RingKind::Tutorial, kChapterOneSpeed, {}};
    for (const Segment& s : out.segments) out.ring.segments.push_back(&s);
}

}  // namespace assetgen::levels
