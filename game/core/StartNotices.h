#pragma once
// What the player must be told about the start of this session before
// playing: problems the platform layer found and repaired at start (a
// damaged save kept aside and restored, ...). The platform adds them before
// the first scene; the login screen shows each one once in the platform's
// message box. Main thread.

#include <string>
#include <vector>

namespace StartNotices {

void add(const std::string& text);
/// The notices not yet shown, oldest first; they are forgotten.
std::vector<std::string> take();

}  // namespace StartNotices
