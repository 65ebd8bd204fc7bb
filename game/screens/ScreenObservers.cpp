/*
 * Keeps a list of names and handlers and registers or removes them as one set. A handler added
 * after attach only joins the list and waits for the next attach.
 */
#include "game/screens/ScreenObservers.h"

#include "engine/services/NotificationCenter.h"

void ScreenObservers::add(const char* name, Handler handler) {
    handlers.emplace_back(name, std::move(handler));
}

void ScreenObservers::attach(const void* target) const {
    auto* nc = eng::NotificationCenter::getInstance();
    for (const auto& [name, handler] : handlers) nc->addObserver(target, handler, name);
}

void ScreenObservers::detach(const void* target) const {
    auto* nc = eng::NotificationCenter::getInstance();
    for (const auto& entry : handlers) nc->removeObserver(target, entry.first);
}
