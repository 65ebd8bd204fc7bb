#pragma once
// Moving the server's data to another database: every table of a SQLite database copied, rows
// as they are (ids included), into an empty database of either backend, both at the schema of
// this server. Runs in one read transaction on the source and one write transaction on the
// target, so the copy is consistent and a failure leaves the target as empty as it was. Stop
// the servers on the source first: what they write after the read began is not copied.
//
//   CopyResult r = copyDatabase("sqlite:/var/lib/lumba/lumba.db", "postgresql://...");
//   if (!r.error.empty()) ...;  // nothing was written
#include <cstdint>
#include <map>
#include <string>

namespace lumba::server::storage {

struct CopyResult {
    std::map<std::string, int64_t> rows;  ///< rows copied, by table
    std::string error;                    ///< empty when the copy was committed
};

/// `from` is "sqlite:PATH" of an existing, sound database; `to` any database URL whose
/// tables are empty (a new one is created and given the schema).
CopyResult copyDatabase(const std::string& from, const std::string& to);

}  // namespace lumba::server::storage
