/*
 * Builds a modal panel with one or two buttons, takes input ahead of the scene through two
 * fixed-priority listeners, and reports one choice. Initialisation stores the texts, computes the
 * layout and creates the listeners; entering the tree registers them and leaving it unregisters
 * them. Touches and keys both end in choose(), which closes the dialog before running the
 * call-back. The button rectangles made by the layout are shared by hit-testing and drawing, so
 * what is seen and what is pressed stay in step. The free functions at the end find a scene and
 * attach the dialog to it.
 */
#include "engine/ui/ModalDialog.h"

#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/FocusNavigator.h"

namespace eng {
namespace {

constexpr float kPanelWidth = 560.f, kPanelHeight = 300.f;
constexpr float kButtonWidth = 180.f, kButtonHeight = 60.f;
constexpr Color4B kDim{0, 0, 0, 150};
constexpr Color4B kPanel{38, 42, 58, 245};
constexpr Color4B kOk{70, 135, 220, 255};
constexpr Color4B kCancel{110, 112, 122, 255};

// Newer dialogs get a lower (earlier) priority than older ones.
int nextTouchPriority() {
    static int counter = 0;
    // The first call gives -536870913 and the next -536870914, so a later listener comes ahead of
    // an earlier one. The remainder keeps the offset below 2^28, which bounds the priority's
    // range.
    return -(1 << 29) - (++counter % (1 << 28));
}

void fillRect(Renderer& r, const AffineTransform& t, const Rect& rect, Color4B c, uint8_t opacity) {
    // The product is computed as int, so it cannot overflow a byte: alpha 150 at opacity 128 gives
    // 19200 / 255 = 75.
    c.a = static_cast<uint8_t>(c.a * opacity / 255);
    // Corners go bottom-left, bottom-right, top-left, top-right. Transforming each one separately
    // keeps the shape right under rotation or skew.
    const Vec2 p[4] = {t.apply(rect.origin), t.apply({rect.getMaxX(), rect.getMinY()}),
                       t.apply({rect.getMinX(), rect.getMaxY()}),
                       t.apply({rect.getMaxX(), rect.getMaxY()})};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = Vertex{p[i].x, p[i].y, 0.f, 0.f, c};
    r.drawQuad(nullptr, quad);
}

// Gives the pressed look by taking three quarters of each colour channel: 220 becomes 165. Alpha
// is unchanged.
Color4B darker(Color4B c) {
    return {static_cast<uint8_t>(c.r * 3 / 4), static_cast<uint8_t>(c.g * 3 / 4),
            static_cast<uint8_t>(c.b * 3 / 4), c.a};
}

}  // namespace

ModalDialog* ModalDialog::create(const std::string& title, const std::string& text,
                                 const std::string& okText, const std::string& cancelText,
                                 Callback callback) {
    auto* d = new ModalDialog();
    if (!d->initWithTexts(title, text, okText, cancelText, std::move(callback))) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

bool ModalDialog::initWithTexts(const std::string& title, const std::string& text,
                                const std::string& okText, const std::string& cancelText,
                                Callback callback) {
    if (!Node::init()) return false;
    setScreenName(kScreenName);
    title_ = title;
    text_ = text;
    okText_ = okText.empty() ? "确定" : okText;
    cancelText_ = cancelText;
    callback_ = std::move(callback);
    setAnchorPoint({0.f, 0.f});
    // The size and the captions must be set before layout(), which reads the size and uses the
    // cancel caption to decide between one and two buttons.
    setContentSize(Director::getInstance()->getVisibleSize());
    layout();

    touches_ = EventListenerTouchOneByOne::create();
    touches_->retain();
    touches_->setSwallowTouches(true);
    // These handlers capture a bare `this`, so the listeners must be unregistered before the
    // dialog is destroyed; onExit and the destructor see to that.
    touches_->onTouchBegan = [this](Touch* t, Event*) {
        if (closed_) return false;
        // Remembers the button where the touch began, or -1 for elsewhere. A touch outside both
        // buttons is still claimed.
        pressed_ = buttonAt(t->getLocation());
        return true;  // everything underneath is blocked
    };
    touches_->onTouchEnded = [this](Touch* t, Event*) {
        // The pressed state is cleared before choosing, and choose() comes last because the dialog
        // may be gone once it returns. Sliding from OK to cancel before release chooses nothing.
        const int was = pressed_;
        pressed_ = -1;
        if (was >= 0 && buttonAt(t->getLocation()) == was) choose(was == 1);
    };
    touches_->onTouchCancelled = [this](Touch*, Event*) { pressed_ = -1; };

    setFocusScope(true);
    ringShown_ = Director::getInstance()->getFocusNavigator()->isRingShown();
    keys_ = EventListenerKeyboard::create();
    keys_->retain();
    auto moves = [](KeyCode k) { return isDirectionKey(k) || k == KeyCode::Tab; };
    keys_->onKeyPressed = [this, moves](KeyCode k, Event* e) {
        if (moves(k)) {
            e->stopPropagation();
            // While the ring is hidden, the first direction key or Tab just reveals it; later ones
            // move it to the other button. With a single button the focus stays where it is.
            if (ringShown_ && hasCancelButton()) focusOk_ = !focusOk_;
            ringShown_ = true;
        } else if (isAcceptKey(k) || isBackKey(k)) {
            // The press is swallowed here, but the choice waits for the release.
            e->stopPropagation();
        }
    };
    keys_->onKeyReleased = [this, moves](KeyCode k, Event* e) {
        if (moves(k)) e->stopPropagation();
        if (!isAcceptKey(k) && !isBackKey(k)) return;
        e->stopPropagation();
        // With one button, both key kinds report true. With two, an accept key reports the focused
        // button and a back key reports false.
        choose(!hasCancelButton() || (isAcceptKey(k) && focusOk_));
    };
    return true;
}

ModalDialog::~ModalDialog() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    for (EventListener* l :
         {static_cast<EventListener*>(touches_), static_cast<EventListener*>(keys_)}) {
        // The pointers are still null if Node::init failed. Otherwise the release balances the
        // retain made at initialisation.
        if (!l) continue;
        if (l->isRegistered()) d->removeEventListener(l);
        l->release();
    }
}

LabelTTF* ModalDialog::addLabel(const std::string& s, float size, const Size& dims,
                                const Vec2& at) {
    // A null result means a caption is left out; layout() ignores it, so a missing font does not
    // stop the dialog from working.
    if (s.empty()) return nullptr;
    LabelTTF* l =
        LabelTTF::create(s, "", size, dims, TextHAlignment::Center, TextVAlignment::Center);
    if (!l) {
        logWarning("ModalDialog: no font for \"%s\"", s.c_str());
        return nullptr;
    }
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(at);
    addChild(l);
    return l;
}

// Works upwards from the bottom edge. On a 960 by 640 screen the panel starts at (200, 170) and
// the buttons at y 195; with two buttons, OK spans x 270 to 450 and cancel 510 to 690, and a lone
// OK spans 390 to 570.
void ModalDialog::layout() {
    const Size screen = getContentSize();
    panel_ = Rect((screen.width - kPanelWidth) / 2, (screen.height - kPanelHeight) / 2, kPanelWidth,
                  kPanelHeight);
    const float by = panel_.getMinY() + 25.f;
    if (hasCancelButton()) {
        okRect_ = Rect(panel_.getMidX() - 30.f - kButtonWidth, by, kButtonWidth, kButtonHeight);
        cancelRect_ = Rect(panel_.getMidX() + 30.f, by, kButtonWidth, kButtonHeight);
    } else {
        okRect_ = Rect(panel_.getMidX() - kButtonWidth / 2, by, kButtonWidth, kButtonHeight);
        cancelRect_ = Rect();
    }
    addLabel(title_, 30.f, {}, {panel_.getMidX(), panel_.getMaxY() - 35.f});
    // The text gets the space left between title and buttons. In the same example that is y 270 to
    // 400, a box 500 wide and 130 high centred at y 335.
    const float textTop = panel_.getMaxY() - 70.f, textBottom = by + kButtonHeight + 15.f;
    addLabel(text_, 24.f, {kPanelWidth - 60.f, textTop - textBottom},
             {panel_.getMidX(), (textTop + textBottom) / 2});
    addLabel(okText_, 26.f, {}, {okRect_.getMidX(), okRect_.getMidY()});
    if (hasCancelButton())
        addLabel(cancelText_, 26.f, {}, {cancelRect_.getMidX(), cancelRect_.getMidY()});
}

Rect ModalDialog::getButtonRect(bool ok) const {
    return ok ? okRect_ : cancelRect_;
}

int ModalDialog::buttonAt(const Vec2& world) const {
    // The button rectangles are in the dialog's own space, so the touch point is converted before
    // the test.
    const Vec2 p = convertToNodeSpace(world);
    if (okRect_.containsPoint(p)) return 1;
    if (hasCancelButton() && cancelRect_.containsPoint(p)) return 0;
    return -1;
}

void ModalDialog::onEnter() {
    Node::onEnter();
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Priorities are drawn on entry, not at creation, so a dialog that enters again moves ahead of
    // those registered earlier. The check prevents a second registration.
    if (!touches_->isRegistered())
        d->addEventListenerWithFixedPriority(touches_, nextTouchPriority());
    if (!keys_->isRegistered()) d->addEventListenerWithFixedPriority(keys_, nextTouchPriority());
}

void ModalDialog::onExit() {
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (touches_->isRegistered()) d->removeEventListener(touches_);
    if (keys_->isRegistered()) d->removeEventListener(keys_);
    Node::onExit();
}

void ModalDialog::choose(bool ok) {
    if (closed_) return;
    // Set before anything else runs, so a second call made during removal or from the call-back
    // returns at once.
    closed_ = true;
    // Removal from the parent may drop the last reference, and members are still used after it.
    RefPtr<ModalDialog> keep(this);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    if (touches_->isRegistered()) d->removeEventListener(touches_);
    if (keys_->isRegistered()) d->removeEventListener(keys_);
    removeFromParent();
    if (callback_) {
        // The call-back is moved out and the member cleared, so its captures are freed once the
        // call returns. The dialog is already off the tree here, so the handler may open another.
        Callback cb = std::move(callback_);
        callback_ = nullptr;
        cb(ok);
    }
}

void ModalDialog::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                       const Color3B&) {
    // Painted back to front: dimming, panel, buttons, then the focus ring. The inherited colour is
    // ignored, while opacity scales each filled rectangle.
    fillRect(renderer, transform, Rect({0, 0}, getContentSize()), kDim, opacity);
    fillRect(renderer, transform, panel_, kPanel, opacity);
    fillRect(renderer, transform, okRect_, pressed_ == 1 ? darker(kOk) : kOk, opacity);
    if (hasCancelButton())
        fillRect(renderer, transform, cancelRect_, pressed_ == 0 ? darker(kCancel) : kCancel,
                 opacity);
    if (ringShown_) drawFocusRing(renderer, transform.applyRect(focusOk_ ? okRect_ : cancelRect_));
}

// --- platform entry points ---------------------------------------------------------

namespace {

Scene* sceneForDialog(const std::string& text) {
    Director* d = Director::getInstance();
    Scene* scene = d->getRunningScene();
    // Before the first scene runs, the pending one takes the dialog.
    if (!scene) scene = d->getNextScene();
    if (!scene) logWarning("ModalDialog: no scene to show \"%s\" on", text.c_str());
    return scene;
}

ModalDialog* present(Scene* scene, ModalDialog* dialog) {
    // A failed creation passes through as null; the scene must not be null, which both callers
    // check.
    if (dialog) scene->addChild(dialog, ModalDialog::kZOrder);
    return dialog;
}

}  // namespace

ModalDialog* showMessageBox(const std::string& title, const std::string& text,
                            const std::string& buttonText, ModalDialog::Callback callback) {
    Scene* scene = sceneForDialog(text);
    if (!scene) return nullptr;
    return present(scene, ModalDialog::create(title, text, buttonText, "", std::move(callback)));
}

ModalDialog* showDialog(const std::string& title, const std::string& text,
                        const std::string& okText, const std::string& cancelText,
                        ModalDialog::Callback callback) {
    Scene* scene = sceneForDialog(text);
    if (!scene) return nullptr;
    // The button count depends on the cancel caption, so an empty one is replaced here to keep two
    // buttons.
    return present(
        scene, ModalDialog::create(title, text, okText, cancelText.empty() ? "取消" : cancelText,
                                   std::move(callback)));
}

std::vector<ModalDialog*> getShownDialogs() {
    std::vector<ModalDialog*> out;
    if (Scene* s = Director::getInstance()->getRunningScene())
        for (Node* n : s->getChildren())
            if (auto* m = dynamic_cast<ModalDialog*>(n); m && !m->isClosed()) out.push_back(m);
    return out;
}

}  // namespace eng
