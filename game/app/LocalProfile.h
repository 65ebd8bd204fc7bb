#pragma once
// A profile shaped like the one a fresh login leaves, for runs started
// straight from the command line (no server): role 1 at level 1 (roles 2
// and 3 at level 1 too), pet 1 at level 1, three of every item, 100 gold,
// 20 diamonds, 5 meat, chapter one open.

namespace LocalProfile {

/// Fills GameGlobal's profile as above and selects role 1 and pet 1.
void fill();

}  // namespace LocalProfile
