/*
 * Converts statement text and parameter values into the forms libpq takes, and silences a
 * connection's notices.
 */
#include "server/storage/PgText.h"

#include <libpq-fe.h>

namespace lumba::server::storage {

void quietNotices(::pg_conn* connection) {
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
}

std::string toPostgres(const std::string& sql) {
    std::string out;
    // Placeholders $1 to $9 each add one character, so eight fit without reallocating.
    out.reserve(sql.size() + 8);
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

PgParams::PgParams(const std::vector<Value>& params)
    : texts(params.size()), values(params.size(), nullptr) {
    // `texts` already has its full size: growing it here could move short strings and leave
    // `values` dangling.
    for (size_t i = 0; i < params.size(); ++i) {
        if (auto n = std::get_if<int64_t>(&params[i])) {
            texts[i] = std::to_string(*n);
            values[i] = texts[i].c_str();
        } else if (auto s = std::get_if<std::string>(&params[i])) {
            values[i] = s->c_str();
        }
    }
}

}  // namespace lumba::server::storage
