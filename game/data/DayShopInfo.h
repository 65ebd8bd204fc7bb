#pragma once
// One day of the seven-day login reward.

#include <string>

class DayShopInfo {
public:
    /// Good id standing for gold / diamonds in rewards and the gift pack.
    static constexpr int kGoldId = 99;
    static constexpr int kDiamondId = 100;

    /// Non-zero while today's reward can still be collected (0 at start).
    static int day_isGet;
    static int getDay_isGet() { return day_isGet; }
    static void setDay_isGet(int v) { day_isGet = v; }

    /// The image of a reward: ShopInfo::getValue(id) for id up to 10,
    /// "glod1.png" for 99, "zs.png" for 100, empty for any other id.
    static std::string getGoodIdforImagePath(const int& id);

    int getGood_id() const { return good_id; }
    void setGood_id(int v) { good_id = v; }
    int getNumber() const { return number; }
    void setNumber(int v) { number = v; }
    int getIs_get() const { return is_get; }
    void setIs_get(int v) { is_get = v; }

private:
    int good_id = 0;
    int number = 0;
    int is_get = 0;
};
