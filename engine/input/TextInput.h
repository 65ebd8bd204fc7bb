#pragma once
// TextInput: where typed text goes. At most one delegate (normally an edit
// box being edited) is attached at a time; while one is, the platform's text
// input is on (Application::startTextInput — on desktop, SDL text input with
// the input method's composition window) and the Backspace and Enter keys are
// taken from the key listeners and delivered as edits.
//
// Entry points for the backends (main thread): dispatchTextInput for text
// committed by the keyboard or the input method (UTF-8), dispatchTextEditing
// for the input method's composition in progress (shown, not yet text),
// dispatchBackspace and dispatchReturn. With nothing attached they do nothing.

#include <string>

namespace eng {

class EventListenerKeyboard;

class TextInputDelegate {
public:
    virtual ~TextInputDelegate() = default;
    /// Committed text, UTF-8 (may be several characters).
    virtual void insertText(const std::string& utf8) = 0;
    /// Remove the character before the cursor.
    virtual void deleteBackward() = 0;
    /// The input method's composition so far ("" when it ends); `cursor` in characters.
    virtual void setCompositionText(const std::string& utf8, int cursor) {
        (void)utf8;
        (void)cursor;
    }
    /// Enter / the keyboard's return key.
    virtual void returnPressed() {}
    /// Another delegate took the input, or detach was called.
    virtual void didDetachFromInput() {}
};

class TextInput {
public:
    static TextInput& instance();

    /// Makes `delegate` the target (the previous one is told it lost the input).
    void attach(TextInputDelegate* delegate);
    /// Detaches `delegate` if it is the target (others are left alone).
    void detach(TextInputDelegate* delegate);
    TextInputDelegate* getAttached() const { return attached_; }

    void dispatchTextInput(const std::string& utf8);
    void dispatchTextEditing(const std::string& utf8, int cursor);
    void dispatchBackspace();
    void dispatchReturn();

    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

private:
    TextInput() = default;
    void installKeys();
    void removeKeys();

    TextInputDelegate* attached_ = nullptr;
    EventListenerKeyboard* keys_ = nullptr;  // retained while attached
};

}  // namespace eng
