#include "game/data/GkInfo.h"

int GkInfo::currentDGk = -1;
int GkInfo::currentXGK = -1;
