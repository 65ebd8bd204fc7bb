/*
 * Copies the tables of a SQLite file into an empty database whose columns must already match,
 * inside one read transaction on the source and one write transaction on the target. copyDatabase
 * vets the arguments and the file, lists the tables and refuses unusual names; then for each table
 * it compares columns, checks that the target's is empty and calls copyTable. Sequences come last,
 * since they are set from the copied ids. Exceptions raised on the way are caught and returned as
 * text.
 */
#include "server/storage/CopyDatabase.h"

#include <algorithm>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/SqliteFile.h"

namespace lumba::server::storage {
namespace {

// Rows sent in one INSERT: few round trips, and well under the backends' parameter limits.
constexpr size_t kParamsPerInsert = 2000;
constexpr int64_t kRowsPerRead = 5000;

struct Table {
    std::string name;
    std::vector<std::string> columns;
};

/// Names in our schema are plain identifiers; quoting them keeps a reserved word harmless.
std::string quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Guards the names that are spliced into SQL text, where a parameter cannot stand: with letters,
// digits and '_' only, quoted() needs no escaping. An empty name is refused.
bool plainIdentifier(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

std::vector<Table> sqliteTables(Tx& tx) {
    std::vector<Table> out;
    // A bare _ in LIKE matches any character, hence the escape. schema_version is left out, so the
    // copy does not touch its rows in the target.
    for (const Row& r : tx.query("SELECT name FROM sqlite_master WHERE type = 'table'"
                                 " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                                 " AND name <> 'schema_version' ORDER BY name")) {
        Table t{r.s(0), {}};
        for (const Row& c :
             tx.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {t.name}))
            t.columns.push_back(c.s(0));
        out.push_back(std::move(t));
    }
    return out;
}

std::vector<std::string> columnsOf(Tx& tx, const std::string& backend, const std::string& table) {
    std::vector<std::string> out;
    const std::string sql =
        backend == "sqlite"
            ? "SELECT name FROM pragma_table_info(?) ORDER BY cid"
            : "SELECT column_name FROM information_schema.columns WHERE table_schema ="
              " current_schema() AND table_name = ? ORDER BY ordinal_position";
    for (const Row& c : tx.query(sql, {table})) out.push_back(c.s(0));
    return out;
}

/// Sets each serial key's sequence past the copied ids, so new rows get fresh ones. (SQLite
/// keeps its AUTOINCREMENT counters up to date on every insert.)
void advanceSequences(Tx& tx, const std::vector<Table>& tables) {
    for (const Row& r :
         tx.query("SELECT table_name, column_name FROM information_schema.columns WHERE"
                  " table_schema = current_schema() AND column_default LIKE 'nextval(%'")) {
        const std::string table = r.s(0), column = r.s(1);
        // Tables outside the copy keep their sequences. The column name goes into the text below,
        // so it is checked here; the table name equals one already checked.
        if (std::none_of(tables.begin(), tables.end(),
                         [&](const Table& t) { return t.name == table; }) ||
            !plainIdentifier(column))
            continue;
        // With false as the third argument the next id is the very value set: a highest id of 41
        // gives 42, and an empty table gives 0 + 1 = 1.
        tx.query("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(" + quoted(column) +
                     "), 0) + 1, false) FROM " + quoted(table),
                 {table, column});
    }
}

int64_t copyTable(Tx& source, Tx& target, const Table& t) {
    std::string names;
    for (const std::string& c : t.columns) names += (names.empty() ? "" : ", ") + quoted(c);
    // Pages by rowid instead of OFFSET, so later pages need not step over the rows already read.
    // Each table therefore needs a rowid, which comes first in the result.
    const std::string select = "SELECT rowid, " + names + " FROM " + quoted(t.name) +
                               " WHERE rowid > ? ORDER BY rowid LIMIT " +
                               std::to_string(kRowsPerRead);
    // 7 columns give 2000 / 7 = 285 rows and 1995 parameters; a page of 5000 rows then takes 17
    // full inserts and one of 155. The max keeps the step above 0 for very wide tables.
    const size_t rowsPerInsert = std::max<size_t>(1, kParamsPerInsert / t.columns.size());
    std::string oneRow = "(";
    for (size_t i = 0; i < t.columns.size(); ++i) oneRow += i ? ", ?" : "?";
    oneRow += ")";

    int64_t copied = 0, after = 0;
    for (;;) {
        std::vector<Row> rows = source.query(select, {after});
        if (rows.empty()) break;
        after = rows.back().i(0);
        for (size_t first = 0; first < rows.size(); first += rowsPerInsert) {
            const size_t last = std::min(rows.size(), first + rowsPerInsert);
            std::string insert = "INSERT INTO " + quoted(t.name) + " (" + names + ") VALUES ";
            std::vector<Value> params;
            for (size_t r = first; r < last; ++r) {
                insert += (r == first ? "" : ", ") + oneRow;
                // Skips column 0, the rowid, which the insert does not name.
                params.insert(params.end(), rows[r].cols.begin() + 1, rows[r].cols.end());
            }
            target.exec(insert, params);
        }
        copied += static_cast<int64_t>(rows.size());
    }
    return copied;
}

}  // namespace

CopyResult copyDatabase(const std::string& from, const std::string& to) {
    CopyResult result;
    if (from.rfind("sqlite:", 0) != 0) {
        result.error = "the database to copy from must be sqlite:PATH";
        return result;
    }
    if (from == to) {
        result.error = "the database to copy from and the one to fill are the same";
        return result;
    }
    const std::string path = from.substr(7);
    const sqlite_file::Check check = sqlite_file::check(path);
    if (check.state != sqlite_file::State::Sound) {
        result.error = path + (check.state == sqlite_file::State::Absent ? ": no such database"
                               : check.state == sqlite_file::State::NotAFile
                                   ? ": not a file"
                                   : ": damaged (" + check.problem + ")");
        return result;
    }
    try {
        auto source = openDatabase(from, 1);
        auto target = openDatabase(to, 1);
        source->transact(Database::Mode::Read, [&](Tx& src) {
            const std::vector<Table> tables = sqliteTables(src);
            for (const Table& t : tables)
                if (!plainIdentifier(t.name) ||
                    !std::all_of(t.columns.begin(), t.columns.end(), plainIdentifier))
                    throw std::runtime_error("table " + t.name + " has a name this copy refuses");
            target->transact(Database::Mode::Write, [&](Tx& dst) {
                // If this body is run again, counts of the earlier run must not remain.
                result.rows.clear();
                for (const Table& t : tables) {
                    // Compared as sorted lists, because the insert names its columns and their
                    // order may differ. A table the target lacks gives an empty list and so counts
                    // as different.
                    std::vector<std::string> have = columnsOf(dst, target->backend(), t.name);
                    std::vector<std::string> want = t.columns;
                    std::sort(have.begin(), have.end());
                    std::sort(want.begin(), want.end());
                    if (have != want)
                        throw std::runtime_error("table " + t.name +
                                                 " differs between the two databases");
                    if (dst.queryOne("SELECT 1 FROM " + quoted(t.name) + " LIMIT 1"))
                        throw std::runtime_error("the database to fill already holds data (table " +
                                                 t.name + "); it must be empty");
                    result.rows[t.name] = copyTable(src, dst, t);
                }
                if (target->backend() == "postgresql") advanceSequences(dst, tables);
            });
        });
    } catch (const std::exception& e) {
        // A failed copy returns an error and no counts, even when some tables had been filled.
        result.rows.clear();
        result.error = e.what();
    }
    return result;
}

}  // namespace lumba::server::storage
