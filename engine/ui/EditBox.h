#pragma once
// EditBox: a one-line text field on a nine-slice background.
//
// Editing: a tap inside the box starts editing (the box attaches to
// TextInput, which turns the platform's text input on); Enter, a tap outside
// the box, endEditing() or leaving the stage end it. Typed text is inserted
// at the end; Backspace removes the last character.
//
// Text is UTF-8; lengths count characters (code points), not bytes. With a
// maximum length (> 0) the text never holds more characters: typing past it
// keeps the characters that fit, setText cuts, and lowering the maximum cuts.
// Malformed UTF-8 typed in is logged and ignored.
//
// Shown: the placeholder (in its own colour) while the text is empty and no
// composition is in progress; otherwise the text followed by the input
// method's composition, each character replaced by kPasswordMask in password
// mode. Input modes filter what can be typed (Numeric: digits; Decimal:
// digits and one '.'; PhoneNumber: digits and "+-()*# "; the rest: anything).
// The capitalisation flags are hints for an on-screen keyboard; desktop
// typing is kept as typed.

#include <functional>
#include <string>

#include "engine/input/TextInput.h"
#include "engine/scene/Node.h"

namespace eng {

class EditBox;
class EventListener;
class EventListenerTouchOneByOne;
class LabelTTF;
class Scale9Sprite;
class Touch;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string& text) { (void)text; }
    virtual void editBoxReturn(EditBox* box) = 0;
};

class EditBox : public Node, public TextInputDelegate {
public:
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class InputFlag {
        None,
        Password,
        Sensitive,
        InitialCapsWord,
        InitialCapsSentence,
        InitialCapsAllCharacters
    };
    /// One mask character per character of a password ("●").
    static constexpr const char* kPasswordMask = "\u25CF";

    /// `background` may be null (no background).
    static EditBox* create(const Size& size, Scale9Sprite* background);
    /// Background by name: a sprite frame of the frame cache, else a picture file.
    static EditBox* create(const Size& size, const std::string& background);
    bool initWithSizeAndBackground(const Size& size, Scale9Sprite* background);
    ~EditBox() override;

    void setText(const std::string& utf8);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& utf8);
    const std::string& getPlaceHolder() const { return placeholder_; }
    /// Characters; 0 or less = no limit.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }

    void setFontSize(float size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    /// "" or a name that is not a file: the default font.
    void setFontName(const std::string& font);

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    void setTextChangedCallback(std::function<void(EditBox*, const std::string&)> cb) {
        onChanged_ = std::move(cb);
    }
    void setReturnCallback(std::function<void(EditBox*)> cb) { onReturn_ = std::move(cb); }

    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }

    /// What the box shows now (see above).
    std::string getDisplayText() const;
    bool isShowingPlaceholder() const;
    /// The label showing the text or placeholder; null when no font could be opened.
    LabelTTF* getLabel() const { return label_; }
    /// The box's touch listener (registered while the box is on the stage).
    EventListener* getTouchListener() const;

    // TextInputDelegate
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void setCompositionText(const std::string& utf8, int cursor) override;
    void returnPressed() override;
    void didDetachFromInput() override;

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    EditBox() = default;

private:
    bool accepts(char32_t c, const std::u32string& sofar) const;
    void changed();
    void refreshLabel();
    bool onTouchBegan(Touch* touch);
    void onTouchEnded(Touch* touch);
    bool contains(const Vec2& world) const;

    std::string text_;
    std::string placeholder_;
    std::string composition_;
    std::string fontName_;
    float fontSize_ = 24.f;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SingleLine;
    InputFlag inputFlag_ = InputFlag::None;
    bool editing_ = false;
    Scale9Sprite* background_ = nullptr;  // child
    LabelTTF* label_ = nullptr;           // child
    EditBoxDelegate* delegate_ = nullptr;
    std::function<void(EditBox*, const std::string&)> onChanged_;
    std::function<void(EditBox*)> onReturn_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace eng
