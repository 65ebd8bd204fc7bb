#pragma once
// NotificationCenter: named notifications between screens, actors and services.
//
// An observer is (target, name) with a callback; `sender`, when not null, limits
// it to posts whose object is that sender. Observers are called in the order
// they were added.
//
// Changes during a post are safe and well-defined:
//  - an observer removed while a post is running (even the one being called,
//    or all of a target's) is not called afterwards in that post;
//  - an observer added while a post is running is not called by that post;
//  - a nested post (posting from inside a callback) runs to completion first.
// Adding the same (target, name) twice keeps the first registration only
// (the second is ignored and logged).
//
// Main thread only. Targets are not retained: a target removes its observers
// before it dies (screens do it when they leave the stage).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();
    /// Drops every observer (tests use it between cases).
    static void destroyInstance();

    /// Registers `callback` for `name` on behalf of `target`. With `sender`
    /// set, only posts whose object is `sender` reach it.
    void addObserver(const void* target, Callback callback, const std::string& name,
                     Ref* sender = nullptr);
    void removeObserver(const void* target, const std::string& name);
    /// Removes every observer of `target`; returns how many there were.
    int removeAllObservers(const void* target);

    void postNotification(const std::string& name);
    void postNotification(const std::string& name, Ref* object);

    /// Number of live observers registered for `name` (for tests and diagnostics).
    int observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Ref* sender;
        Callback callback;
        uint64_t serial;
        bool removed;
    };
    NotificationCenter() = default;
    void purgeRemoved();

    std::vector<Observer> observers_;
    uint64_t nextSerial_ = 1;
    int postDepth_ = 0;
};

}  // namespace eng
