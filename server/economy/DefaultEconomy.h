#pragma once

namespace lumba::server {
/// The text of server/economy/default.json as built into the library; used when the operator
/// names no economy file.
const char* defaultEconomyText();
}  // namespace lumba::server
