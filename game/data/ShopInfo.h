#pragma once
// One good: an entry of a shop list or of the profile's goods list.
// Goods are numbered by good_id from 1; the goods list entry at good_id - 1
// belongs to that good. Currency 2 means a price in diamonds.

#include <string>

class ShopInfo {
public:
    static constexpr int kImageCount = 11;

    /// The image file of good index `index` (0 to 10); empty outside that range.
    static std::string getValue(int index);

    int getGood_id() const { return good_id; }
    void setGood_id(int v) { good_id = v; }
    int getPrice() const { return price; }
    void setPrice(int v) { price = v; }
    int getNumber() const { return number; }
    void setNumber(int v) { number = v; }
    int getCurrency() const { return currency; }
    void setCurrency(int v) { currency = v; }

private:
    int good_id = 0;
    int price = 0;
    int number = 0;  ///< count owned, or count sold
    int currency = 1;
};
