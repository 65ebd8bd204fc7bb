#pragma once
// The economy: every price, reward, period and starting balance the server uses. Loaded from an
// operator-editable JSON file (server/economy/default.json when none is given) and validated at
// start, so a bad file stops the server with a message that names the field.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumba::server {

enum class Currency { Money = 1, Coin = 2, RealMoney = 3 };  // gold, diamonds, cash (cents)

struct GoodPrice {
    int goodId = 0;
    Currency currency = Currency::Money;
    int price = 0;  // gold, diamonds, or cents for real money
};

struct Offer {  // gold offers, meat offers and diamond packs
    int goodId = 0;
    int price = 0;   // diamonds for gold/meat offers; yuan for diamond packs
    int number = 0;  // what the player receives
};

struct RewardItem {  // good_id 1..11 is a good, 99 gold, 100 diamonds
    int goodId = 0;
    int number = 0;
};
inline constexpr int kRewardGold = 99;
inline constexpr int kRewardDiamonds = 100;

/// One band of upgrade prices: for a current level L in [from, to] and a grade G the price is
/// perLevelGrade*L*G + perGrade*G + perLevel*L + constant, paid in `currency` (Money or Coin).
struct UpgradeTier {
    int from = 0, to = 0;
    Currency currency = Currency::Money;
    long long perLevelGrade = 0, perGrade = 0, perLevel = 0, constant = 0;
};

struct UpgradeTable {
    int maxLevel = 0;
    std::vector<UpgradeTier> tiers;
    /// The tier for upgrading from `level`; null when the level is at or above the maximum.
    const UpgradeTier* tierFor(int level) const;
    long long price(int level, int grade) const;
};

struct EggTier {
    int price = 0;
    std::vector<int> pets;
    int fullRet = 0;
    std::string fullDesc;
};

struct Chapter {
    std::string key;  // "one", "two", "three"
    int stages = 0;
    int unlockCoin = 0, unlockReward = 0, fullStarReward = 0;
    int unlocksRole = 0;  // role granted (level 1) when every stage has three stars; 0 none
    int stageMoneyCap = 0, firstWinMoney = 0;
};

struct TaskDef {
    int taskId = 0;
    std::string content, judgedField;
    int staMethods = 0, needN = 0, reward = 0;
};

struct RankRewardBand {
    int from = 0, to = 0, money = 0, coin = 0;
};

struct Economy {
    int startMoney = 0, startCoin = 0, startMeat = 0;
    std::map<int, int> startRoles;  // role id -> level
    std::map<int, int> startPets;   // pet id -> level
    std::map<int, int> startGoods;  // good id -> count
    int startRole = 1, startPet = 1;
    int meatCap = 5, meatRefillSeconds = 360, meatMax = 99;
    int revivePrice = 20;
    int endlessMeatCost = 1;  // meat an endless run costs, charged when the run starts
    /// Sequences of each endless theme in the game's content, which the day's challenge is
    /// drawn from ("daily_challenge.sequences"; optional, [5, 6, 6] when absent).
    std::vector<int> dailySequences = {5, 6, 6};
    int announce = 1;
    std::vector<GoodPrice> goods;  // exactly 11, by good id 1..11
    std::vector<Offer> goldOffers, meatOffers, diamondPacks;
    int giftPackGoodId = 99;
    int giftPackPrice = 28;  // yuan, shown on the gift pack panel
    std::vector<RewardItem> giftPackItems;
    UpgradeTable roleUpgrade, petUpgrade;
    std::map<int, int> petGrades;  // pet id 1..14 -> grade
    std::vector<EggTier> eggs;
    std::vector<Chapter> chapters;         // three, in order
    std::vector<RewardItem> loginRewards;  // seven days
    int tasksPerDay = 3;
    std::vector<TaskDef> taskPool;
    int rankPeriodSeconds = 86400, rankRefreshSeconds = 1800, rankListSize = 10;
    std::vector<RankRewardBand> rankRewards;
    long long maxFraction = 0;

    const GoodPrice* good(int goodId) const;
    const Offer* goldOffer(int goodId) const;
    const Offer* meatOffer(int goodId) const;
    const Offer* diamondPack(int goodId) const;
    const EggTier* eggByPrice(int price) const;
    const TaskDef* task(int taskId) const;
    /// Index 0..2 of the chapter with this key, or -1.
    int chapterIndex(const std::string& key) const;
    int petGrade(int petId) const;
    const RankRewardBand* rankReward(int place) const;
};

struct EconomyError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Parses and validates; throws EconomyError naming the offending field.
Economy parseEconomy(const std::string& jsonText);
/// Reads `path` (or the built-in default when empty) and parses it.
Economy loadEconomy(const std::string& path);

}  // namespace lumba::server
