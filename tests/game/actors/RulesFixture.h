#pragma once
// A live run scene (stage 1-1 of the generated content, frozen by the run's
// pause flag so nothing moves unless a test steps it) and hand-made
// segments with exactly the cells, obstacles and props a case needs.

#include <gtest/gtest.h>

#include "engine/base/Types.h"
#include "game/actors/Cell.h"

class BaseEnemy;
class BaseProp;
class GameScene;
class MyTiledMap;

class RulesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// An empty segment at (x, 0) in the run scene, 3840 px wide.
    MyTiledMap* addSegment(float x = 0.f);
    /// A cell of `type` at (x, y) with its size, in segment coordinates.
    static Cell* addCell(MyTiledMap* map, float x, float y, float w, float h, Cell::CellType type);
    /// An obstacle of `kind` centred at (x, y) in segment coordinates (with
    /// its block cell for stones and mushrooms, as the segment makes it).
    static BaseEnemy* addEnemy(MyTiledMap* map, int kind, float x, float y);
    static BaseProp* addProp(MyTiledMap* map, int kind, float x, float y);
    /// Steps the director `n` frames of 1/60 s.
    static void step(int n);

    GameScene* run = nullptr;
};
