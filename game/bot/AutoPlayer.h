#pragma once
// The bot behind --autoplay: it plays the live run (GameScene::MyThis) only
// through the player's inputs — touches on the HUD's jump and fly buttons,
// delivered through the engine's event dispatcher exactly as a finger's
// would be — and reads only what a player sees: the segments' cells, the
// obstacles and the props on the screen and ahead. It never moves the hero
// or changes any state itself.
//
// Each tick, before the run's own update, it forecasts the hero
// (HeroForecast) for doing nothing; when that ends badly it looks for the
// taps (a jump, a double jump, a flight of some length) that get him through,
// and taps in the middle of the stretch of ticks from which they do, so a
// small error of the forecast either way still clears.
//
// It sits out runs watched again (WatchedRun.h): they play their replay.
//
// In the tutorial it also reads the hints: while a hint waits for a control
// (the one lifted above the dark overlay, or a tap anywhere for the intro)
// it uses that control, and it holds the fly button through the flying
// lesson, as the fly hint asks.

#include <cstdint>

#include "engine/base/Types.h"

class GameScene;

class AutoPlayer {
public:
    /// Starts the bot on the director's scheduler (again on an engine started
    /// anew; a second call on the same engine changes nothing).
    static void install();
    /// Stops it and lifts any finger it holds.
    static void uninstall();
    static bool isInstalled();
    /// Taps made since install (jump and fly presses).
    static int getTaps();

    /// One tick of play against `run` (public so tests can drive it).
    void step(GameScene* run);

private:
    void tapJump(GameScene* run);
    void pressFly(GameScene* run);
    void releaseFly(GameScene* run);
    void tapAt(const eng::Vec2& p);
    /// Answers a tutorial hint; true when the tick is spent on it.
    bool answerHint(GameScene* run);

    bool holding = false;  ///< the fly button is held
    int windowLen = 0;     ///< ticks of the take-off stretch first seen (0: none)
    int taps = 0;
    const void* lastRun = nullptr;
};
