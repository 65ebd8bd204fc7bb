#pragma once
// ArmatureDataManager: the store of loaded armature data, by armature name.
//
// `addArmatureFileInfo(path)` reads an .ExportJson file (through FileUtils),
// loads its atlases into the SpriteFrameCache and registers each armature it
// defines. Adding a file that is already loaded does nothing (and succeeds).
// `addArmatureFileInfoAsync(path, callback)` reads and parses the file on a
// worker thread; on the main thread (through the director's scheduler, at the
// start of a later frame) it loads the atlases, registers the data and calls
// `callback(progress)` with the fraction of async files finished (1 when this
// was the last pending one). A file that fails to load is logged; its callback
// still runs (so loading screens keep counting).
// `removeArmatureFileInfo(path)` forgets the armatures that file defined
// (armatures already built keep their data alive).
// Main thread only, except for the worker's own parsing.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/armature/ArmatureData.h"

namespace eng {

class ArmatureDataManager {
public:
    using AsyncCallback = std::function<void(float progress)>;

    static ArmatureDataManager* getInstance();
    /// Joins the worker (undelivered callbacks are dropped) and forgets all data.
    static void destroyInstance();

    bool addArmatureFileInfo(const std::string& path);
    void addArmatureFileInfoAsync(const std::string& path, AsyncCallback callback);
    void removeArmatureFileInfo(const std::string& path);
    bool isArmatureFileLoaded(const std::string& path) const { return files_.count(path) != 0; }

    /// The data of armature `name`, or null.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;

    ~ArmatureDataManager();

private:
    struct AsyncState;
    ArmatureDataManager();
    /// Registers parsed data (atlases into the sprite-frame cache first).
    void install(const std::string& path, ArmatureFileData data);

    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
    std::map<std::string, std::vector<std::string>> files_;  // path -> armature names
    std::shared_ptr<AsyncState> async_;
    std::vector<std::thread> workers_;
    int asyncPending_ = 0;
    int asyncDone_ = 0;
};

}  // namespace eng
