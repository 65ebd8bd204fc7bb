#include "tools/assetgen/levels/Catalogue.h"

#include <algorithm>
#include <string>

namespace assetgen::levels {

namespace {

constexpr uint32_t kDraws = 8;        ///< draws of a stage at most
constexpr double kGentleRise = 1.25;  ///< a draw this much denser than the stage before will do

struct ChapterPlan {
    Theme theme;
    double speed;
    std::vector<int> segments;  // per stage
    double firstDifficulty, stepDifficulty;
};

// Enemies by chapter and stage, introduced one or two at a time.
std::vector<std::string> enemiesFor(int chapter, int stage) {
    std::vector<std::string> e;
    if (chapter == 0) {
        if (stage >= 2) e.push_back("dici");
        if (stage >= 3) e.push_back("shitou");
        if (stage >= 4) e.push_back("fanqie");
        if (stage >= 5) e = {"dici", "shitou", "fanqie", "mogu", "brid"};
        return e;
    }
    e = {"dici", "shitou", "fanqie", "mogu", "brid"};
    if (chapter == 1 && stage >= 2) e.push_back("shirenhua");
    if (chapter == 1 && stage >= 4) e.push_back("wawa");
    if (chapter == 2) {
        e.push_back("shirenhua");
        e.push_back("wawa");
    }
    return e;
}

}  // namespace

std::unique_ptr<Catalogue> designCatalogue() {
    auto cat = std::make_unique<Catalogue>();
    const ChapterPlan chapters[] = {
        {Theme::Meadow, kChapterOneSpeed, {4, 4, 5, 5, 5}, 0.0, 0.12},
        {Theme::Desert, kBaseSpeed, {5, 5, 5, 6, 6, 6}, 0.25, 0.08},
        {Theme::Snow, kBaseSpeed, {5, 5, 6, 6, 6, 6}, 0.45, 0.09},
    };
    for (int c = 0; c < 3; ++c) {
        cat->chapters.emplace_back();
        const ChapterPlan& plan = chapters[c];
        for (int s = 1; s <= static_cast<int>(plan.segments.size()); ++s) {
            SegmentStyle style;
            style.difficulty = plan.firstDifficulty + plan.stepDifficulty * (s - 1);
            style.speed = plan.speed;
            style.enemies = enemiesFor(c, s);
            style.allowDouble = c > 0 || s >= 4;
            style.spaced = c == 0;
            const std::string name = "stage " + std::to_string(c + 1) + "-" + std::to_string(s);
            const std::string prefix =
                "map/gk/c" + std::to_string(c + 1) + "/s" + std::to_string(s) + "-";
            // Difficulty rises from stage to stage (hazards a minute never fall): a stage with
            // fewer than the one before is drawn again; of the draws that keep the rise the
            // gentlest is taken, so that later stages still have room above it (the densest
            // draw when none does).
            const double floor =
                s > 1 ? humanFigures(cat->chapters.back().back()->ring).hazardsPerMinute : 0.0;
            std::unique_ptr<RingDesign> fit, densest;
            double fitRate = 1e9, densestRate = -1;
            for (uint32_t draw = 0; draw < kDraws; ++draw) {
                auto ring = std::make_unique<RingDesign>();
                designRing(*ring, name, RingKind::Stage, prefix, plan.theme, plan.segments[s - 1],
                           style, std::min(1.0, style.difficulty + 0.15),
                           1000u * (c + 1) + s + 7919u * draw);
                const double rate = humanFigures(ring->ring).hazardsPerMinute;
                if (rate >= floor && rate < fitRate) {
                    fitRate = rate;
                    fit = std::move(ring);
                } else if (rate > densestRate) {
                    densestRate = rate;
                    densest = std::move(ring);
                }
                if (fit && fitRate <= floor * kGentleRise) break;
            }
            cat->chapters.back().push_back(fit ? std::move(fit) : std::move(densest));
        }
    }
    const Theme themes[] = {Theme::Meadow, Theme::Desert, Theme::Snow};
    for (int t = 0; t < 3; ++t) {
        cat->themes.emplace_back();
        const int sequences = t == 0 ? 5 : 6;
        for (int q = 1; q <= sequences; ++q) {
            SegmentStyle style;
            style.difficulty = 0.3 + 0.07 * (q - 1) + 0.05 * t;
            style.speed = kBaseSpeed;
            style.enemies = enemiesFor(t, 6);
            style.spaced = true;  // the first lap is played at the base speed
            auto ring = std::make_unique<RingDesign>();
            const std::string name = "endless " + std::to_string(t + 1) + "-" + std::to_string(q);
            const std::string prefix =
                "map/wuxian/t" + std::to_string(t + 1) + "/q" + std::to_string(q) + "-";
            designRing(*ring, name, RingKind::Endless, prefix, themes[t], 4, style,
                       std::min(1.0, style.difficulty + 0.25), 5000u * (t + 1) + q);
            cat->themes.back().push_back(std::move(ring));
        }
    }
    designBonus(cat->bonus, 3);
    designTutorial(cat->tutorial);
    return cat;
}

}  // namespace assetgen::levels
