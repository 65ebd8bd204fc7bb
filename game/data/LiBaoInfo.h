#pragma once
// One item of the gift pack (good ids 99 and 100 stand for gold and diamonds).

#include <vector>

class LiBaoInfo {
public:
    LiBaoInfo() = default;
    LiBaoInfo(int goodId, int count) : good_id(goodId), number(count) {}

    /// A copy of the gift pack's items, filled on the first call with
    /// (100, 320), (99, 4000), (2, 8), (5, 8), (1, 8). Main thread only.
    static std::vector<LiBaoInfo> getLiBaos();

    int getGood_id() const { return good_id; }
    void setGood_id(int v) { good_id = v; }
    int getNumber() const { return number; }
    void setNumber(int v) { number = v; }

    static std::vector<LiBaoInfo> infos;
    /// The pack's price in yuan (the login reply says; 28 until then).
    static int price;

private:
    int good_id = 0;
    int number = 0;
};
