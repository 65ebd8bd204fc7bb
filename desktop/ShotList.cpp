/*
 * Appends a line to the shot list for each picture and lets the caller test beforehand that the
 * list can be opened.
 */
#include "desktop/ShotList.h"

#include <fstream>

#include "engine/base/Log.h"
#include "game/core/ScreenNames.h"

namespace desktop {

bool canAppendShotList(const std::string& listFile) {
    std::ofstream out(listFile, std::ios::app);
    return static_cast<bool>(out);
}

eng::ScriptPlayer::ShotListener shotListWriter(const std::string& listFile) {
    // Holds its own copy of the path, since the listener is called after this function returns.
    return [listFile](uint64_t, const std::string& path) {
        std::ofstream out(listFile, std::ios::app);
        out << path << '\t' << ScreenNames::currentScreenName() << '\n';
        out.flush();
        if (!out) eng::log("shot list: cannot append to \"%s\"", listFile.c_str());
    };
}

}  // namespace desktop
