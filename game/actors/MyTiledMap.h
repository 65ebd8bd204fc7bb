#pragma once
// One level map segment: a TMX map whose object groups give the run its
// collision cells ("cell"), props ("dj") and enemies ("prop") and the
// tutorial its hint cells ("xs"), with the optional bridge layer "qiao" and
// the exit portal layer "cs".
//
// Segments are linked into a ring (nextMap/preMap, not owned) by
// ParserMapXML. Coordinates of cells, props and enemies are in the
// segment's own space (x, y of an object's bottom-left corner, y up).
// `resumeProps` restores everything a lap used up before the segment
// scrolls in again, except the hint cells: each hint fires once.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseProp.h"
#include "game/actors/Cell.h"
#include "game/actors/XSCell.h"

class MyTiledMap : public eng::TMXTiledMap {
public:
    /// Loads the TMX file and builds its cells, props and enemies; null when
    /// the file cannot be loaded.
    static MyTiledMap* create(const std::string& tmxFile);

    virtual MyTiledMap* getNextMap() const { return nextMap; }
    virtual void setNextMap(MyTiledMap* m) { nextMap = m; }
    virtual MyTiledMap* getPreMap() const { return preMap; }
    virtual void setPreMap(MyTiledMap* m) { preMap = m; }

    /// Shows or hides the bridge layer (nothing when the file has none).
    void setFQiao(bool shown);
    /// Whether the bridge layer is shown (false when there is none).
    bool getFQiao() const;
    bool hasBridge() const { return bridgeLayer != nullptr; }

    /// Props back to their start, cells back to their loaded type, enemies
    /// reset; guarded against re-entry.
    void resumeProps();

    /// Width of the segment in pixels.
    float getWidth() const { return getContentSize().width; }

    /// Prop kind of a "dj" object name ("sj" must be resolved first).
    static int propKindForName(const std::string& name);
    /// Resolves "sj" to one of the six power-ups/items by r = 0..5.
    static const char* randomPropName(int r);
    /// Cell type of a "cell" object name.
    static Cell::CellType cellTypeForName(const std::string& name);
    /// Enemy kind of a "prop" object name; sets `blockCell` when the enemy
    /// also gets a solid block cell.
    static int enemyKindForName(const std::string& name, bool& blockCell);

    /// The most recently loaded finish-line cell (cleared by the run scene).
    /// (RunState's field.)
    static Cell*& winCell;
    /// Sum of the widths of the segments of the last stage/endless list read:
    /// the length of one lap. (RunState's field.)
    static float& juli;

    std::vector<eng::RefPtr<Cell>> cells;
    std::vector<eng::RefPtr<BaseProp>> props;
    std::vector<eng::RefPtr<BaseEnemy>> enemies;
    /// Hint cells of the object group "xs" (the tutorial map), in file order.
    std::vector<eng::RefPtr<XSCell>> xsCells;

    MyTiledMap() = default;

protected:
    void initUI();
    void initProps();
    void initEnemy();

private:
    MyTiledMap* nextMap = nullptr;
    MyTiledMap* preMap = nullptr;
    bool resuming = false;
    eng::Node* bridgeLayer = nullptr;  ///< child of the map
};
