/*
 * Holds the shared gift list and price; callers get a copy of the list.
 */
#include "game/data/LiBaoInfo.h"

std::vector<LiBaoInfo> LiBaoInfo::infos;
int LiBaoInfo::price = 28;

std::vector<LiBaoInfo> LiBaoInfo::getLiBaos() {
    if (infos.empty()) {
        infos = {{100, 320}, {99, 4000}, {2, 8}, {5, 8}, {1, 8}};
    }
    return infos;
}
