#pragma once
// One ranking row. A new row has an empty name and 0 in every int.

#include <string>

class RankInfo {
public:
    std::string getName() const { return name; }
    void setName(std::string v) { name = std::move(v); }
    int getHeadIcon() const { return headIcon; }
    void setHeadIcon(int v) { headIcon = v; }
    int getDayly_fraction() const { return dayly_fraction; }
    void setDayly_fraction(int v) { dayly_fraction = v; }
    int getDayly_rank() const { return dayly_rank; }
    void setDayly_rank(int v) { dayly_rank = v; }
    int getMoney() const { return money; }
    void setMoney(int v) { money = v; }
    int getCoin() const { return coin; }
    void setCoin(int v) { coin = v; }

private:
    std::string name;
    int headIcon = 0;
    int dayly_fraction = 0;  ///< today's score
    int dayly_rank = 0;      ///< position
    int money = 0;
    int coin = 0;
};
