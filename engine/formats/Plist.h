#pragma once
// The plist reader lives with the other resource loaders.
#include "engine/resources/Plist.h"
