#pragma once
// What the PostgreSQL code paths share about statement text and values.
#include <string>
#include <vector>

#include "server/storage/Database.h"

struct pg_conn;  // libpq's PGconn

namespace lumba::server::storage {

/// Keeps the server's notices ("relation ... already exists, skipping") out of stderr: libpq
/// prints them there by default.
void quietNotices(::pg_conn* connection);

/// `?` placeholders become $1, $2, ... (our statements hold no `?` inside literals).
std::string toPostgres(const std::string& sql);

/// Parameters as libpq takes them: text, null for SQL NULL. `values` points into `texts` and
/// into `params`, which must outlive it.
struct PgParams {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    explicit PgParams(const std::vector<Value>& params);
};

}  // namespace lumba::server::storage
