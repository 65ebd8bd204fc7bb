#pragma once
// The platform layer under the game: device id, platform account, the more-games
// page, exit, purchases, sharing, and the platform's message box and exit dialog.
//
// The game never talks to a platform directly: GameGlobal's platform calls
// (getJD_UID, getIMEI_Android, IsShowMoreGame, showMoreGame, getJD_exit, buy,
// fengxiang) and the dialog helpers in PlatformDialogs.h go through the one
// installed Platform. With none installed every call does nothing (a getter
// leaves its target as it was), so tests and tools run without one.
//
// The platform reports back through the callbacks in Buy.h (platform user id,
// bought goods); it may call them from any thread.
//
// Threads: every method is called on the main thread. Text is UTF-8.

#include <string>

class Platform {
public:
    /// What showMore() returns in platform-account mode (login with the
    /// platform's user id and the fixed platform password, no registration).
    static constexpr int kPlatformAccountMode = 2;

    virtual ~Platform() = default;

    /// The platform's user id; "" when there is none.
    virtual std::string getUID() = 0;
    /// The device id sent with Login. Kept secret by the platform's owner
    /// (never logged, never shown).
    virtual std::string getIMEI() = 0;
    /// The platform mode; kPlatformAccountMode for platform-account mode.
    virtual int showMore() = 0;
    /// Opens the platform's page of more games.
    virtual void moreGame() = 0;
    /// Leaves the game (platform-account mode's back key).
    virtual void exit() = 0;
    /// Starts a purchase of `number` of good `good_id` for `price` (in fen,
    /// the hundredth of a yuan) for the player `uid` with the session key
    /// `skey`. The result comes back through Buy.h's callbacks, or never.
    virtual void buy(int uid, int good_id, const std::string& skey, int price, int number) = 0;
    /// Shares `text`; `a` and `b` are passed through.
    virtual void fenxiang(const std::string& text, int a, int b) = 0;

    /// One-button message box ("温馨提示" for the game's fixed messages, "提示"
    /// for server error texts).
    virtual void messageBox(const std::string& message, const std::string& title) = 0;
    /// The two-button question of the back key; confirming quits the game.
    virtual void exitDialog(const std::string& message, const std::string& title) = 0;

    /// The installed platform (not owned), or null.
    static Platform* get();
    /// Installs `platform` (null uninstalls). Main thread, before the first
    /// call that needs it; the platform must outlive its installation.
    static void install(Platform* platform);
};
