#include "game/core/ScreenNames.h"

#include <algorithm>
#include <iterator>

#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace ScreenNames {
namespace {

constexpr const char* kAll[] = {
    kIntro,          kLogin,          kRegister,  kMainMenuLoading, kReadyLoading,
    kRunLoading,     kMainMenu,       kReady,     kLevelSelect,     kRun,
    kEndlessResults, kStageResults,   kPause,     kRevive,          kDailyReward,
    kGiftPack,       kChapterPrize,   kUnlock,    kRoles,           kRoleUpgrade,
    kPets,           kPetShop,        kPetReveal, kGoldShop,        kMeatShop,
    kDiamondShop,    kCurrencyPrompt, kTasks,     kRanking,         kRankingPrize,
    kSettings,       kAvatar,         kDialog};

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
    if (isScreenName(node->getName())) top = node->getName();
    for (auto it = firstAbove; it != children.end(); ++it) walk(*it, top);
}

}  // namespace

bool isScreenName(const std::string& name) {
    return !name.empty() &&
           std::any_of(std::begin(kAll), std::end(kAll), [&](const char* n) { return name == n; });
}

std::string currentScreenName(eng::Node* root) {
    std::string top;
    if (root) walk(root, top);
    return top;
}

std::string currentScreenName() {
    return currentScreenName(eng::Director::getInstance()->getRunningScene());
}

}  // namespace ScreenNames
