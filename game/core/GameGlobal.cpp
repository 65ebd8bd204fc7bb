/*
 * Holds the run tuning's starting values, the run speed sum and the debug log helpers. init() and
 * initShopList() are separate resets: neither touches what the other sets. getSpeed() is computed
 * from the current parts on each call, so a changed part counts at once.
 */
#include "game/core/GameGlobal.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "game/data/GkInfo.h"

namespace {

// Chapter one of level mode plays at 85 % of the summed speed.
constexpr int kChapterOne = 0;
constexpr float kChapterOneShare = 0.15f;

// Formats one value with a format given by the game's own code (never by
// outside input).
template <typename T>
std::string formatValue(const std::string& format, T value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    // The first call only measures. The buffer gets one byte more for the terminator snprintf
    // writes, and the resize cuts it off again.
    const int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size < 0) return format;
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
#pragma GCC diagnostic pop
    text.resize(static_cast<size_t>(size));
    return text;
}

}  // namespace

void GameGlobal::init() {
    backgroundSpeed = 466.f;
    mapSpeed = 300.f;
    jinengAddSpeed = 0.f;
    heroTransfromSpeedX = 10.f;
    addSpeed = 0.f;
    pause = false;
    // Switches MyLog on again, even after setisLog(false).
    isLog = true;
    score = 0;
    gravity = 1.f;
    heroFallSpeed = -2.f;
    heroJumpCount = 2;
    moguSpeed = 0.f;
}

void GameGlobal::initShopList() {
    for (int& slot : shopList) slot = -1;
}

float GameGlobal::getSpeed() {
    const float sum = addSpeed + mapSpeed + backgroundSpeed + moguSpeed + jinengAddSpeed;
    // With the values from init() the sum is 300 + 466 = 766, so chapter one runs at 766 - 114.9 =
    // 651.1.
    if (GkInfo::currentDGk == kChapterOne) return sum - sum * kChapterOneShare;
    return sum + addSpeedS;
}

void GameGlobal::MyLog(const std::string& format, const std::string& value) {
    // The level is tested first so that no text is formatted for a line that would be dropped.
    if (getisLog() && eng::logWanted(eng::LogLevel::Debug))
        eng::logLine(eng::LogLevel::Debug, formatValue(format, value.c_str()));
}

void GameGlobal::MyLog(const std::string& format, int value) {
    if (getisLog() && eng::logWanted(eng::LogLevel::Debug))
        eng::logLine(eng::LogLevel::Debug, formatValue(format, value));
}

void GameGlobal::MyLog(const std::string& format, float value) {
    if (getisLog() && eng::logWanted(eng::LogLevel::Debug))
        eng::logLine(eng::LogLevel::Debug, formatValue(format, static_cast<double>(value)));
}

void GameGlobal::MyLog(const std::string& format, const char* value) {
    // Passing null to %s is undefined behaviour, hence the placeholder text.
    if (getisLog() && eng::logWanted(eng::LogLevel::Debug))
        eng::logLine(eng::LogLevel::Debug, formatValue(format, value ? value : "(null)"));
}
