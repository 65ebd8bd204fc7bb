/*
 * Keeps callbacks in one list in order of registration and calls those that match a posted name
 * and object. Removal only marks an entry; purgeRemoved erases marked entries once no post is on
 * the stack, so callbacks may add, remove or post while postNotification is still walking the list
 * by index.
 */
#include "engine/services/NotificationCenter.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {
NotificationCenter* gInstance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!gInstance) gInstance = new NotificationCenter();
    return gInstance;
}

// Not to be called from a callback: the running post still uses the instance after the callback
// returns.
void NotificationCenter::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void NotificationCenter::addObserver(const void* target, Callback callback, const std::string& name,
                                     Ref* sender) {
    for (const Observer& o : observers_) {
        // sender is not compared, so a second registration that differs only in sender is refused
        // too. Entries marked removed do not count, which lets a callback remove and re-add its
        // target during a post.
        if (!o.removed && o.target == target && o.name == name) {
            logWarning("NotificationCenter: observer for \"%s\" already registered by this target",
                       name.c_str());
            return;
        }
    }
    observers_.push_back(Observer{target, name, sender, std::move(callback), nextSerial_++, false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : observers_) {
        if (!o.removed && o.target == target && o.name == name) o.removed = true;
    }
    purgeRemoved();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int count = 0;
    for (Observer& o : observers_) {
        if (!o.removed && o.target == target) {
            o.removed = true;
            ++count;
        }
    }
    purgeRemoved();
    return count;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers added during this post get a serial above `last` and are skipped.
    // The vector is only compacted when no post is running, so indices stay valid;
    // it may grow (push_back), hence the index walk and the callback copy.
    const uint64_t last = nextSerial_ - 1;
    // A counter, not a flag: when a nested post ends, the depth drops from 2 to 1 and the outer
    // loop's indices must still hold.
    ++postDepth_;
    for (size_t i = 0; i < observers_.size(); ++i) {
        if (observers_[i].serial > last) break;  // serials are increasing
        if (observers_[i].removed || observers_[i].name != name) continue;
        // A post without an object passes null and so reaches only observers that set no sender.
        if (observers_[i].sender && observers_[i].sender != object) continue;
        Callback cb = observers_[i].callback;
        cb(object);
    }
    --postDepth_;
    purgeRemoved();
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(
        std::count_if(observers_.begin(), observers_.end(),
                      [&](const Observer& o) { return !o.removed && o.name == name; }));
}

void NotificationCenter::purgeRemoved() {
    if (postDepth_ > 0) return;
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [](const Observer& o) { return o.removed; }),
                     observers_.end());
}

}  // namespace eng
