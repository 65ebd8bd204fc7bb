#pragma once
// Splits a request target "/Name?k=v&..." into the endpoint name and percent-decoded values.
#include <optional>
#include <string>

#include "server/game/Protocol.h"

namespace lumba::server {

/// Percent-decodes `s` ("+" stays "+"); nullopt on a broken escape.
std::optional<std::string> percentDecode(const std::string& s);
/// Fills endpoint and query of `out`; false when the target is malformed.
bool parseTarget(const std::string& target, Request& out);

}  // namespace lumba::server
