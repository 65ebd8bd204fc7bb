/*
 * Builds a segment from left to right with a cursor: x_ is the current position, top_ the ground
 * height there and runStart_ the place where the open ground stretch began. run() only moves the
 * cursor, while step() and gap() close the open stretch and start a new one, so calls must follow
 * the order of the terrain. Enemies are placed ahead of the cursor; platforms, pickups, hints and
 * the finish take an absolute x. build() closes the last stretch and assembles the cells.
 */
#include <algorithm>

#include "tools/assetgen/levels/Designer.h"

namespace assetgen::levels {

SegmentBuilder::SegmentBuilder(std::string path, Theme theme, double width) {
    segment_.path = std::move(path);
    segment_.theme = theme;
    segment_.width = width;
}

void SegmentBuilder::run(double length) {
    x_ += length;
}

void SegmentBuilder::step(double dh) {
    // A stretch of zero length is skipped, so two steps in a row add no empty ground box.
    if (x_ > runStart_) ground_.push_back({runStart_, x_, top_});
    if (dh > 0) {
        // The chaser jumps up the step (the ground itself never stops it).
        extraCells_.push_back({names::kChaserJump, {x_ - 37.5, top_ + 50, 40, 200}});
    }
    top_ += dh;
    runStart_ = x_;
}

void SegmentBuilder::gap(double width, double dh) {
    if (x_ > runStart_) ground_.push_back({runStart_, x_, top_});
    // The bridge hangs from the lower of the two lips: with top_ 200 and dh -40 its box spans y
    // 120 to 160.
    const double bridgeTop = std::min(top_, top_ + dh);
    extraCells_.push_back({names::kBridge, {x_, bridgeTop - kTileSize, width, kTileSize}});
    // The chaser's box meets this marker (tested centred on its point) 100 px before the lip.
    const std::vector<double> jump = chaserJumpTrajectory();
    // A 300 px gap needs a reach above 420, otherwise the marker tells the chaser to fly.
    const bool jumpCarries = chaserReach(jump, dh, kChapterOneSpeed) > width + 100 + 20;
    extraCells_.push_back(
        {jumpCarries ? names::kChaserJump : names::kChaserFly, {x_ - 37.5, top_ + 50, 40, 200}});
    x_ += width;
    top_ += dh;
    runStart_ = x_;
}

void SegmentBuilder::enemy(const std::string& name, double ahead) {
    const EnemyInfo info = enemyInfo(name);
    segment_.enemies.push_back({name, x_ + ahead, top_ + info.h / 2});
}

void SegmentBuilder::bird(double ahead, double y) {
    segment_.enemies.push_back({"brid", x_ + ahead, y});
}

void SegmentBuilder::platform(double x, double length, double top) {
    platforms_.push_back({x, top - kTileSize, length, kTileSize});
}

void SegmentBuilder::pickup(const std::string& name, double x, double y) {
    segment_.pickups.push_back({name, x, y});
}

void SegmentBuilder::hint(const std::string& name, double x, double bottom, double height) {
    segment_.hints.push_back({name, {x, bottom, kTileSize, height}});
}

void SegmentBuilder::cell(const std::string& name, const Box& box) {
    extraCells_.push_back({name, box});
}

void SegmentBuilder::finish(double x) {
    extraCells_.push_back({names::kFinish, {x, 0, kTileSize, kSegmentHeight}});
    segment_.portal = true;
    segment_.portalX = x;
    segment_.portalY = top_;
    segment_.sparks.push_back({"csm", x + 60, top_ + 80});
}

Segment SegmentBuilder::build() {
    // The last stretch runs to the segment's width, wherever the cursor stopped. Each call appends
    // it again, so build once.
    if (segment_.width > runStart_) ground_.push_back({runStart_, segment_.width, top_});
    std::vector<BoxObject> platforms;
    for (const Ground& g : ground_)
        platforms.push_back({names::kGround, {g.x0, 0, g.x1 - g.x0, g.top}});
    for (const Box& p : platforms_) platforms.push_back({names::kGround, p});
    // The run's landing scan stops at the first cell under the hero: higher tops first.
    std::stable_sort(
        platforms.begin(), platforms.end(),
        [](const BoxObject& a, const BoxObject& b) { return a.box.top() > b.box.top(); });
    segment_.cells = platforms;
    for (const BoxObject& c : extraCells_) segment_.cells.push_back(c);
    segment_.bridgeLayer = false;
    for (const BoxObject& c : segment_.cells)
        segment_.bridgeLayer = segment_.bridgeLayer || c.name == names::kBridge;
    return segment_;
}

}  // namespace assetgen::levels
