#pragma once
// BackgroundWork: a process-wide count of work that runs off the main thread
// and ends in something the main thread will see (an HTTP reply, a decoded
// texture, loaded armature data, a request worker).
//
// `begin()` when such work is started, `end()` once its result has been handed
// to the main thread's queue (or dropped). A headless run that must not depend
// on the machine's speed waits for the count to reach zero before each frame
// (`waitUntilIdle`), so every result is seen in the frame right after the one
// that asked for it, however long the work took. Thread-safe.

#include <chrono>

namespace eng::BackgroundWork {

void begin();
void end();
/// Work begun and not yet ended.
int pending();
/// Blocks until nothing is pending or `timeout` passed; true when idle.
bool waitUntilIdle(std::chrono::milliseconds timeout);

/// One piece of work: `Token::started()` begins it, the token's end (or
/// release) ends it, once. A default-made token holds nothing. Movable.
class Token {
public:
    Token() = default;
    static Token started() {
        begin();
        Token t;
        t.live_ = true;
        return t;
    }
    ~Token() {
        if (live_) end();
    }
    Token(Token&& other) noexcept : live_(other.live_) { other.live_ = false; }
    Token& operator=(Token&& other) noexcept {
        if (this != &other) {
            release();
            live_ = other.live_;
            other.live_ = false;
        }
        return *this;
    }
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    /// Ends the work now (the destructor then does nothing).
    void release() {
        if (live_) end();
        live_ = false;
    }

private:
    bool live_ = false;
};

}  // namespace eng::BackgroundWork
