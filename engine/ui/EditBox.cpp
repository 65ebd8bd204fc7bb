/*
 * Keeps a line of UTF-8 text, edits it from typed input and shows it through a label clipped to
 * the box. A touch that ends inside calls beginEditing, which attaches the box to TextInput; typed
 * pieces then reach insertText, deleteBackward and setCompositionText. Committed text lives in
 * text_ and the unfinished piece in composition_, and refreshLabel derives the label from both.
 * Typing reports through changed, while the setters update the label silently. Every end of
 * editing passes through didDetachFromInput.
 */
#include "engine/ui/EditBox.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Scale9Sprite.h"

namespace eng {
namespace {

constexpr float kTextMargin = 6.f;

// Decoding replaces bad bytes, so the round trip gives back the same string just when nothing had
// to be replaced.
bool isWellFormedUtf8(const std::string& s) {
    return encodeUtf8(decodeUtf8(s)) == s;
}

// Counts code points, so a multi-byte character is not split: "héllo" cut to 2 gives "hé", which
// is three bytes. A max of 0 or less means no limit.
std::string cutToCharacters(const std::string& s, int max) {
    if (max <= 0) return s;
    std::u32string cps = decodeUtf8(s);
    if (cps.size() <= static_cast<size_t>(max)) return s;
    cps.resize(static_cast<size_t>(max));
    return encodeUtf8(cps);
}

std::string repeat(const char* piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += piece;
    return out;
}

}  // namespace

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackground(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox* EditBox::create(const Size& size, const std::string& background) {
    Scale9Sprite* bg = nullptr;
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(background))
        bg = Scale9Sprite::createWithSpriteFrameName(background);
    else
        bg = Scale9Sprite::create(background);
    // A missing background is not fatal: null is passed on and the box is built without one.
    if (!bg) logWarning("EditBox: no background \"%s\"; the box has none", background.c_str());
    return create(size, bg);
}

bool EditBox::initWithSizeAndBackground(const Size& size, Scale9Sprite* background) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    if (background) {
        background_ = background;
        background_->setPreferredSize(size);
        background_->setAnchorPoint({0.f, 0.f});
        background_->setPosition({0.f, 0.f});
        addChild(background_, -1);
    }
    label_ = LabelTTF::create(" ", fontName_, fontSize_);
    if (label_) {
        label_->setAnchorPoint({0.f, 0.5f});
        label_->setPosition({kTextMargin, size.height / 2});
        addChild(label_);
    } else {
        logWarning("EditBox: no font; the text is kept but not shown");
    }
    listener_ = EventListenerTouchOneByOne::create();
    // The box holds its own reference because the listener is removed and added again as the box
    // leaves and enters the stage. The destructor releases it.
    listener_->retain();
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    refreshLabel();
    return true;
}

EditBox::~EditBox() {
    // TextInput and the listener's lambdas hold plain pointers to this box, so both ties must be
    // cut before it is gone. listener_ is still null if init failed early.
    TextInput::instance().detach(this);
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void EditBox::onEnter() {
    Node::onEnter();
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void EditBox::onExit() {
    // Editing ends first, so a box that is off the stage no longer receives typed text.
    endEditing();
    if (listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    Node::onExit();
}

// --- content ------------------------------------------------------------------------

void EditBox::setText(const std::string& utf8) {
    if (!isWellFormedUtf8(utf8)) logWarning("EditBox: text is not valid UTF-8; bad bytes replaced");
    // Bad bytes are replaced before the cut, so the limit counts the characters that are really
    // stored. No change call-back runs from here.
    const std::string cut = cutToCharacters(encodeUtf8(decodeUtf8(utf8)), maxLength_);
    if (cut == text_) return;
    text_ = cut;
    refreshLabel();
}

void EditBox::setPlaceHolder(const std::string& utf8) {
    placeholder_ = utf8;
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    const std::string cut = cutToCharacters(text_, maxLength_);
    if (cut != text_) {
        text_ = cut;
        refreshLabel();
    }
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    refreshLabel();
}

void EditBox::setFontSize(float size) {
    fontSize_ = size;
    if (label_) label_->setFontSize(size);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    placeholderColor_ = color;
    refreshLabel();
}

void EditBox::setFontName(const std::string& font) {
    fontName_ = font;
    if (!label_) return;
    // The new label is created before the old one is removed, so if the font cannot be opened the
    // old label stays in use.
    LabelTTF* fresh = LabelTTF::create(" ", font, fontSize_);
    if (!fresh) return;
    fresh->setAnchorPoint({0.f, 0.5f});
    fresh->setPosition(label_->getPosition());
    removeChild(label_, true);
    label_ = fresh;
    addChild(label_);
    // The new label holds just a space, so text, visibility and colour must be applied again.
    refreshLabel();
}

bool EditBox::isShowingPlaceholder() const {
    return text_.empty() && composition_.empty();
}

std::string EditBox::getDisplayText() const {
    if (isShowingPlaceholder()) return placeholder_;
    const std::string shown = text_ + composition_;
    // The mask is repeated per character, not per byte, and covers the composition too: "ab" plus
    // a pending "c" shows three marks. The placeholder has returned above and stays readable.
    if (inputFlag_ == InputFlag::Password) return repeat(kPasswordMask, decodeUtf8(shown).size());
    return shown;
}

void EditBox::refreshLabel() {
    if (!label_) return;
    const std::string shown = getDisplayText();
    label_->setString(shown.empty() ? " " : shown);  // an empty string renders nothing useful
    label_->setVisible(!shown.empty());
    label_->setColor(isShowingPlaceholder() ? placeholderColor_ : fontColor_);
}

// --- typing -------------------------------------------------------------------------

bool EditBox::accepts(char32_t c, const std::u32string& sofar) const {
    if (c < 0x20 || c == 0x7f) return false;  // control characters never enter the text
    const bool digit = c >= U'0' && c <= U'9';
    // The filter sees one character and the text before it. In Decimal mode "1.5" refuses a second
    // point, since sofar already has one.
    switch (inputMode_) {
        case InputMode::Numeric:
            return digit;
        case InputMode::Decimal:
            return digit || (c == U'.' && sofar.find(U'.') == std::u32string::npos);
        case InputMode::PhoneNumber:
            return digit || std::u32string(U"+-()*# ").find(c) != std::u32string::npos;
        default:
            return true;
    }
}

void EditBox::insertText(const std::string& utf8) {
    if (!isWellFormedUtf8(utf8)) {
        logWarning("EditBox: typed text is not valid UTF-8; ignored");
        return;
    }
    std::u32string now = decodeUtf8(text_);
    const size_t before = now.size();
    for (char32_t c : decodeUtf8(utf8)) {
        if (c == U'\n' || c == U'\r') {
            returnPressed();
            return;
        }
        // The limit is tested per character, so the part that fits is kept: with a maximum of 5,
        // "abc" plus typed "defg" becomes "abcde".
        if (maxLength_ > 0 && now.size() >= static_cast<size_t>(maxLength_)) break;
        if (accepts(c, now)) now.push_back(c);
    }
    // Characters are only appended in the loop, so an equal size means that all were refused and
    // no change is reported.
    if (now.size() == before) return;
    text_ = encodeUtf8(now);
    changed();
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    std::u32string now = decodeUtf8(text_);
    // Removes a whole code point; dropping the last byte could leave a broken UTF-8 sequence.
    now.pop_back();
    text_ = encodeUtf8(now);
    changed();
}

void EditBox::setCompositionText(const std::string& utf8, int cursor) {
    (void)cursor;
    // The composition stays out of text_: it is shown, but it is not filtered, counted against the
    // limit or reported as a change. Malformed input clears it.
    composition_ = isWellFormedUtf8(utf8) ? utf8 : std::string();
    refreshLabel();
}

void EditBox::changed() {
    refreshLabel();
    // A call-back may drop the last outside reference to the box. This one keeps it alive until
    // the function returns, since onChanged_ and text_ are read after the delegate call.
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    if (onChanged_) onChanged_(this, text_);
}

void EditBox::returnPressed() {
    // Held for the same reason as in changed: endEditing still uses the box after both call-backs.
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxReturn(this);
    if (onReturn_) onReturn_(this);
    endEditing();
}

// --- editing ------------------------------------------------------------------------

void EditBox::beginEditing() {
    if (editing_) return;
    // Set before attaching, so a nested beginEditing during attach returns at once.
    editing_ = true;
    TextInput::instance().attach(this);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    // editing_ is left true here on purpose of the handler: didDetachFromInput returns early when
    // it is false, and the delegate would then miss the end of editing.
    TextInput::instance().detach(this);  // calls didDetachFromInput
}

void EditBox::didDetachFromInput() {
    // Guards against a second detach, such as the one in the destructor, so the delegate hears of
    // each end once.
    if (!editing_) return;
    editing_ = false;
    // An unfinished composition is dropped, not added to the text. It is cleared before the
    // refresh so that the placeholder can come back.
    composition_.clear();
    refreshLabel();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::contains(const Vec2& world) const {
    return Rect({0, 0}, getContentSize()).containsPoint(convertToNodeSpace(world));
}

bool EditBox::onTouchBegan(Touch* touch) {
    // Claiming the touch does not start editing yet; that waits for onTouchEnded, so a finger that
    // slides off before lifting leaves the state as it was.
    if (contains(touch->getLocation())) return true;
    endEditing();  // a tap elsewhere ends editing; the touch goes on to others
    return false;
}

void EditBox::onTouchEnded(Touch* touch) {
    if (contains(touch->getLocation())) beginEditing();
}

void EditBox::visit(Renderer& renderer, const AffineTransform& parentTransform,
                    uint8_t parentOpacity, const Color3B& parentColor) {
    if (!isVisible()) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The label can be wider than the box, so drawing is clipped to the box's rectangle in world
    // space. The clip must be popped after the children are drawn, or it would also cut what
    // follows; the early return for a hidden box comes before the push.
    renderer.pushClip(world.applyRect(Rect({0, 0}, getContentSize())));
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClip();
}

}  // namespace eng
