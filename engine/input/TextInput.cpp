/*
 * Routes typed text and editing keys to the one attached delegate. The first attach registers a
 * keyboard listener and starts the platform's text input, and losing the last delegate undoes
 * both. The dispatch calls then forward to whoever is attached at that moment, so the target can
 * change between two events.
 */
#include "engine/input/TextInput.h"

#include <climits>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

namespace eng {

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextInputDelegate* delegate) {
    if (delegate == attached_) return;
    TextInputDelegate* previous = attached_;
    // The new target is stored before the old one is told, so a getAttached call made from
    // didDetachFromInput already sees the new state.
    attached_ = delegate;
    if (previous) previous->didDetachFromInput();
    if (!attached_) {
        removeKeys();
        if (Application* app = Application::getInstance()) app->stopTextInput();
        return;
    }
    // On a handover from one delegate to another the listener and the platform input are already
    // running and simply stay on.
    if (!previous) {
        installKeys();
        if (Application* app = Application::getInstance()) app->startTextInput();
    }
}

void TextInput::detach(TextInputDelegate* delegate) {
    if (!delegate || delegate != attached_) return;
    attached_ = nullptr;
    removeKeys();
    if (Application* app = Application::getInstance()) app->stopTextInput();
    delegate->didDetachFromInput();
}

// Editing keys reach the text before any game key listener sees them.
void TextInput::installKeys() {
    // Drops a listener left from before, so that one key press cannot be delivered twice.
    removeKeys();
    keys_ = EventListenerKeyboard::create();
    keys_->retain();
    keys_->onKeyPressed = [this](KeyCode key, Event* event) {
        if (key == KeyCode::Backspace) {
            event->stopPropagation();
            dispatchBackspace();
        } else if (key == KeyCode::Enter) {
            event->stopPropagation();
            dispatchReturn();
        }
    };
    // Releases are swallowed too; otherwise game listeners would see a key go up that they never
    // saw go down.
    keys_->onKeyReleased = [](KeyCode key, Event* event) {
        if (key == KeyCode::Backspace || key == KeyCode::Enter) event->stopPropagation();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys_,
                                                                                     INT_MIN);
}

void TextInput::removeKeys() {
    if (!keys_) return;
    // The dispatcher may have gone (director torn down) and unregistered it already.
    if (keys_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(keys_);
    keys_->release();
    keys_ = nullptr;
}

void TextInput::dispatchTextInput(const std::string& utf8) {
    if (attached_ && !utf8.empty()) attached_->insertText(utf8);
}

void TextInput::dispatchTextEditing(const std::string& utf8, int cursor) {
    if (attached_) attached_->setCompositionText(utf8, cursor);
}

void TextInput::dispatchBackspace() {
    if (attached_) attached_->deleteBackward();
}

void TextInput::dispatchReturn() {
    if (attached_) attached_->returnPressed();
}

}  // namespace eng
