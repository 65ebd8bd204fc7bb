#pragma once
// ModalDialog: the engine's own message box (one button) and confirmation
// dialog (two buttons), drawn as a layer above everything in the running
// scene: a dimmed screen, a panel with the title, the text (wrapped) and the
// button captions.
//
// While it is shown it takes every touch: its touch listener has a fixed
// priority ahead of every scene listener and swallows all touches, wherever
// they land; a press released over the button it started on chooses that
// button. Keys: Enter chooses the first button; Escape (the back key) chooses
// cancel (the only button of a message box). Both are swallowed on press and
// release, so the screen underneath does not react to them (a back key that
// opened the dialog on release is not seen again when it closes).
// Choosing closes the dialog (removes it) and then calls the call-back once
// with true for the first (OK) button and false for cancel. Dialogs shown
// while another is up stack: the newest takes the input.
//
// showMessageBox / showDialog are what the game's platform layer calls. They
// add the dialog to the running scene (the pending one before the first scene
// runs); with no scene they log and return null. A dialog goes away with its
// scene. An empty OK caption is "确定", an empty cancel caption "取消".

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LabelTTF;
class Touch;

class ModalDialog : public Node {
public:
    using Callback = std::function<void(bool ok)>;
    /// The dialog's screen name (Node::getScreenName: reports and tests find open dialogs by it).
    static constexpr const char* kScreenName = "dialog";
    static constexpr int kZOrder = 1 << 30;

    /// `cancelText` empty: a one-button message box.
    static ModalDialog* create(const std::string& title, const std::string& text,
                               const std::string& okText, const std::string& cancelText,
                               Callback callback);
    bool initWithTexts(const std::string& title, const std::string& text, const std::string& okText,
                       const std::string& cancelText, Callback callback);
    ~ModalDialog() override;

    const std::string& getTitle() const { return title_; }
    const std::string& getText() const { return text_; }
    const std::string& getOkText() const { return okText_; }
    const std::string& getCancelText() const { return cancelText_; }
    bool hasCancelButton() const { return !cancelText_.empty(); }
    /// Button area in the dialog's space (the dialog covers the screen from the origin).
    Rect getButtonRect(bool ok) const;
    const Rect& getPanelRect() const { return panel_; }

    /// Closes the dialog and reports the choice (only the first call counts).
    void choose(bool ok);
    bool isClosed() const { return closed_; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    ModalDialog() = default;

private:
    void layout();
    int buttonAt(const Vec2& world) const;  // 1 = ok, 0 = cancel, -1 = none
    LabelTTF* addLabel(const std::string& s, float size, const Size& dims, const Vec2& at);

    std::string title_, text_, okText_, cancelText_;
    Callback callback_;
    Rect panel_;
    Rect okRect_, cancelRect_;
    int pressed_ = -1;
    bool closed_ = false;
    EventListenerTouchOneByOne* touches_ = nullptr;  // retained
    EventListenerKeyboard* keys_ = nullptr;          // retained
};

/// A one-button message box over the running scene; null when there is no scene.
ModalDialog* showMessageBox(const std::string& title, const std::string& text,
                            const std::string& buttonText = "确定",
                            ModalDialog::Callback callback = nullptr);
/// A two-button dialog over the running scene; `callback(true)` for OK.
ModalDialog* showDialog(const std::string& title, const std::string& text,
                        const std::string& okText, const std::string& cancelText,
                        ModalDialog::Callback callback);
/// The dialogs shown now (oldest first), in the running scene.
std::vector<ModalDialog*> getShownDialogs();

}  // namespace eng
