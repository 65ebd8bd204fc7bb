#pragma once
// Versioned schema migrations, shared by both backends. Migration n (1-based) brings the schema
// from version n-1 to n; the applied version is kept in table schema_version. Only the spelling
// of an auto-increment key differs between the backends.
#include <string>
#include <vector>

namespace lumba::server::storage {

/// The statements of each migration, in order, for "sqlite" or "postgresql".
std::vector<std::vector<std::string>> migrations(const std::string& backend);

}  // namespace lumba::server::storage
