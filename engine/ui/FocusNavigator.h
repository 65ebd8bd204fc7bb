#pragma once
// FocusNavigator: every screen and pop-up used with keys or a game pad, built
// once for every kind of widget. The director owns one; install() puts its
// listeners on the director's dispatcher.
//
// Keys (engine/input/KeyCode.h):
//   arrows, pad d-pad       the focus moves to the nearest focusable node that
//                           way (it stays when there is none)
//   Tab, Shift+Tab          the next / previous one in reading order (rows top
//                           to bottom, each left to right), round
//   Enter, pad A            press the focused node
//   Escape, pad B           press the back node of the pop-up on top
//                           (Node::setFocusBackNode), when it has one
// Pressing is a tap at the node's centre through the event dispatcher (touch
// kTouchId: down when the key goes down, up when it comes up, at the node's
// centre then, as a finger follows a button that moves), so it takes exactly
// the player's path and the node's own rules.
// The first navigation key of a screen only shows the ring (nothing moves or
// is pressed); pressing the pointer hides it again. The keys the navigator
// uses are stopped, press and release; every other key goes on, and so does
// every key when nothing is focusable. Its key listener has a fixed priority
// after the engine's dialogs and text input and before the screens' listeners.
//
// Focusable: visible with all its ancestors, running, not under a node with
// FocusMode::Never, and one of
//   - a menu item that is enabled, in an enabled menu whose listener hears;
//   - a cell of a table view that has a delegate and hears touches;
//   - an edit box that hears touches (pressing it starts editing; moving the
//     focus away ends it);
//   - a slider or dial that hears touches (Left/Right step a tenth of its range:
//     a focused node sees the arrows first, Node::onFocusArrow);
//   - a node with FocusMode::Always.
// Scope: the focus stays under the focus scope on top (Node::setFocusScope;
// of the visible ones, the one drawn last), else anywhere in the running scene
// outside scopes.
// First focus of a scope: its focus when it was last left (a pop-up that
// closes gives the focus back to the screen), else a node marked
// setPreferredFocus, else the one nearest the scope's centre.
// Tables: a focused cell (or a node in one) is scrolled wholly into view;
// moving along the table's direction past its last shown cell scrolls on.
// Ring: drawn by the director after the scene, around the focused node, while
// shown. Main thread.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Node.h"

namespace eng {

class Event;
class EventDispatcher;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Renderer;
class Scene;

class FocusNavigator {
public:
    /// The touch id of presses (the pointer is touch 0).
    static constexpr int kTouchId = 201;
    /// Fixed priority of the key listener.
    static constexpr int kKeyPriority = -1000;

    /// Listens on `dispatcher` (the director's; it outlives the navigator).
    explicit FocusNavigator(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {}
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// Registers the key and pointer listeners (again after the dispatcher dropped them).
    void install();
    bool isInstalled() const;

    /// The focused node now (recomputed: a focus that is gone moves to the
    /// scope's first focus), or null when nothing is focusable.
    Node* getFocused();
    /// Whether the ring shows.
    bool isRingShown() const { return ringShown_; }
    /// What can take the focus now, in reading order.
    std::vector<Node*> getCandidates();
    /// The focus scope on top, or null (the scene).
    Node* getScope();

    /// The key handling (the listener calls these; tests may too). True when
    /// the key was used.
    bool keyPressed(KeyCode key);
    bool keyReleased(KeyCode key);

    /// Draws the ring when it shows (the director calls it after the scene).
    void draw(Renderer& renderer);
    /// The running scene changed: forget every focus.
    void reset();

    /// A node's area on the screen (design pixels): its bounding box, a table
    /// cell's laid-out size.
    static Rect screenRect(const Node* node);

private:
    struct Candidate {
        Node* node;
        Node* scope;  // innermost focus scope above it (null: none)
    };
    struct Pressed {
        Vec2 point;
        RefPtr<Node> node;  // what was pressed (null: the key only showed the ring or moved it)
    };
    /// Walks the running scene: the candidates of the top scope, and that scope.
    void collect(std::vector<Node*>& out, Node*& topScope) const;
    /// Brings `focused_` and `scope_` up to date; returns the candidates.
    std::vector<Node*> refresh();
    Node* firstFocus(const std::vector<Node*>& candidates, Node* scope) const;
    void setFocus(Node* node);
    Node* neighbour(const std::vector<Node*>& candidates, KeyCode direction) const;
    Node* scrollAlongTable(KeyCode direction);
    void tapDown(const Vec2& point);
    void tapUp(const Vec2& point);

    EventDispatcher& dispatcher_;
    EventListenerKeyboard* keys_ = nullptr;          // retained
    EventListenerTouchOneByOne* pointer_ = nullptr;  // retained
    RefPtr<Node> focused_;
    RefPtr<Node> scope_;  // null = the scene
    bool haveScope_ = false;
    std::vector<std::pair<RefPtr<Node>, RefPtr<Node>>> remembered_;  // scope -> its last focus
    std::map<KeyCode, Pressed> pressed_;
    bool ringShown_ = false;
    bool shift_ = false;
};

/// The focus ring around `screenRect` (design pixels): a bright band with a
/// dark edge, readable on light and dark art. Widgets that draw their own
/// buttons (the engine's dialogs) use it too.
void drawFocusRing(Renderer& renderer, const Rect& screenRect);

}  // namespace eng
