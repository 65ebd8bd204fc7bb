#include "game/core/ScreenNames.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace ScreenNames {
namespace {

/// Walks `node`'s visible subtree in drawing order; the last screen seen wins.
void walk(eng::Node* node, std::string& top) {
    if (!node->isVisible()) return;
    std::vector<eng::Node*> children(node->getChildren().begin(), node->getChildren().end());
    // Drawing order: children below zero first, then the node, then the rest.
    std::stable_sort(children.begin(), children.end(), [](eng::Node* a, eng::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    auto firstAbove = std::find_if(children.begin(), children.end(),
                                   [](eng::Node* c) { return c->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != firstAbove; ++it) walk(*it, top);
    if (!node->getScreenName().empty()) top = node->getScreenName();
    for (auto it = firstAbove; it != children.end(); ++it) walk(*it, top);
}

}  // namespace

std::string currentScreenName(eng::Node* root) {
    std::string top;
    if (root) walk(root, top);
    return top;
}

std::string currentScreenName() {
    return currentScreenName(eng::Director::getInstance()->getRunningScene());
}

}  // namespace ScreenNames
