/*
 * Keeps a counted reference to one listener and moves it in and out of the event dispatcher.
 * Registration is checked before each change, so repeating attach or detach does nothing, and
 * destruction unregisters before giving up the reference.
 */
#include "game/screens/ScreenListener.h"

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

ScreenListener::~ScreenListener() {
    detach();
    if (listener) listener->release();
}

void ScreenListener::reset(eng::EventListener* l) {
    detach();
    // Retaining before releasing matters when the same listener is passed again: the other order
    // could destroy it first. The new listener stays unregistered until attach.
    if (l) l->retain();
    if (listener) listener->release();
    listener = l;
}

void ScreenListener::attach(eng::Node* node) {
    if (listener && !listener->isRegistered())
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, node);
}

void ScreenListener::detach() {
    if (listener && listener->isRegistered())
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

void ScreenListener::setEnabled(bool on) {
    if (listener) listener->setEnabled(on);
}

bool ScreenListener::isEnabled() const {
    return listener && listener->isEnabled();
}
