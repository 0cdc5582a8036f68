#pragma once
// A floor made of the program's own statements: every statement a run stepped on its connection,
// with the values bound to it, recorded through SQLite's trace, then prepared once each and stepped
// bare on a fresh copy (every row, every column). The time the program takes beyond it is its own
// code's: reading lines, building values, deciding.
#include "bench_support.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace tivra::bench {

struct BoundValue
{
    int index = 0;
    RawValue value;
};

struct StatementCall
{
    int sql = 0;
    std::vector<BoundValue> values;
};

struct StatementLog
{
    std::vector<std::string> sqls;
    std::vector<StatementCall> calls;
    int unread = 0; // statements whose bound values could not be read back
};

namespace detail {

// The end of a quoted run starting at `at` (the quote doubled inside stays in it).
inline size_t quotedEnd(const char *text, size_t at)
{
    const char quote = text[at] == '[' ? ']' : text[at];
    size_t i = at + 1;
    while (text[i]) {
        if (text[i] == quote) {
            if (quote != ']' && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// One value as sqlite3_expanded_sql writes it: NULL, a number, 'text' or x'hex'.
inline bool readLiteral(const char *text, size_t &at, RawValue &v)
{
    if (text[at] == '\'') {
        const size_t end = quotedEnd(text, at);
        v.type = SQLITE_TEXT;
        for (size_t i = at + 1; i + 1 < end; ++i) {
            v.text += text[i];
            if (text[i] == '\'')
                ++i;
        }
        at = end;
        return true;
    }
    if ((text[at] == 'x' || text[at] == 'X') && text[at + 1] == '\'') {
        const size_t end = quotedEnd(text, at + 1);
        v.type = SQLITE_BLOB;
        for (size_t i = at + 2; i + 2 < end; i += 2)
            v.text += char(std::strtol(std::string(text + i, 2).c_str(), nullptr, 16));
        at = end;
        return true;
    }
    if (std::strncmp(text + at, "NULL", 4) == 0) {
        v.type = SQLITE_NULL;
        at += 4;
        return true;
    }
    const size_t from = at;
    bool real = false;
    while (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '-' || text[at] == '+' || text[at] == '.'
           || text[at] == 'e' || text[at] == 'E') {
        real = real || text[at] == '.' || text[at] == 'e' || text[at] == 'E';
        ++at;
    }
    if (at == from)
        return false;
    const std::string number(text + from, at - from);
    v.type = real ? SQLITE_FLOAT : SQLITE_INTEGER;
    if (real)
        v.real = std::strtod(number.c_str(), nullptr);
    else
        v.integer = std::strtoll(number.c_str(), nullptr, 10);
    return true;
}

// The values bound to `st`, read by walking its text beside its expanded text.
inline bool readBound(sqlite3_stmt *st, const char *sql, const char *expanded, std::vector<BoundValue> &out)
{
    size_t i = 0, j = 0;
    int largest = 0;
    while (sql[i]) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const size_t end = quotedEnd(sql, i);
            j += end - i;
            i = end;
            continue;
        }
        int index = 0;
        if (c == '?') {
            ++i;
            const size_t from = i;
            while (std::isdigit(static_cast<unsigned char>(sql[i])))
                ++i;
            index = i > from ? std::atoi(std::string(sql + from, i - from).c_str()) : largest + 1;
        } else if ((c == ':' || c == '@' || c == '$') && (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
            const size_t from = i++;
            while (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_')
                ++i;
            index = sqlite3_bind_parameter_index(st, std::string(sql + from, i - from).c_str());
        } else {
            if (expanded[j] != c)
                return false;
            ++i;
            ++j;
            continue;
        }
        largest = std::max(largest, index);
        BoundValue bound;
        bound.index = index;
        if (index <= 0 || !readLiteral(expanded, j, bound.value))
            return false;
        out.push_back(std::move(bound));
    }
    return expanded[j] == '\0';
}

} // namespace detail

// Records every statement stepped on `db` while it lives.
class StatementRecorder
{
public:
    StatementRecorder(sqlite3 *db, StatementLog &log) : db_(db), log_(log)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, this);
    }
    ~StatementRecorder() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    StatementRecorder(const StatementRecorder &) = delete;
    StatementRecorder &operator=(const StatementRecorder &) = delete;

private:
    static int traced(unsigned, void *self, void *stmt, void *text)
    {
        auto *recorder = static_cast<StatementRecorder *>(self);
        if (std::strncmp(static_cast<const char *>(text), "--", 2) == 0)
            return 0; // a trigger's own program, stepped by its statement
        recorder->record(static_cast<sqlite3_stmt *>(stmt));
        return 0;
    }

    void record(sqlite3_stmt *st)
    {
        const std::string sql = sqlite3_sql(st);
        auto [at, added] = index_.try_emplace(sql, int(log_.sqls.size()));
        if (added)
            log_.sqls.push_back(sql);
        StatementCall call;
        call.sql = at->second;
        char *expanded = sqlite3_expanded_sql(st);
        if (!expanded || !detail::readBound(st, sql.c_str(), expanded, call.values))
            ++log_.unread;
        sqlite3_free(expanded);
        log_.calls.push_back(std::move(call));
    }

    sqlite3 *db_;
    StatementLog &log_;
    std::unordered_map<std::string, int> index_;
};

// Steps every recorded call on `db`, each text prepared once.
inline void replayStatements(sqlite3 *db, const StatementLog &log)
{
    std::vector<sqlite3_stmt *> prepared(log.sqls.size(), nullptr);
    for (const StatementCall &call : log.calls) {
        sqlite3_stmt *&st = prepared[size_t(call.sql)];
        if (!st)
            sqlite3_prepare_v2(db, log.sqls[size_t(call.sql)].c_str(), -1, &st, nullptr);
        if (!st)
            continue;
        for (const BoundValue &b : call.values)
            bindRaw(st, b.index, b.value);
        stepRows(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    for (sqlite3_stmt *st : prepared)
        sqlite3_finalize(st);
}

// The recorded statements stepped bare on a copy of `database` left at `target`, in
// milliseconds; all its figures in `timing`.
inline double replayInto(const QString &database, const StatementLog &log, const QString &target,
                         Timing *timing = nullptr)
{
    copyDatabase(database, target);
    db::Connection c;
    c.open(target);
    c.fitGuard()->detach(); // bare: the width check counts as the program's code
    const RunClock clock(c.handle());
    replayStatements(c.handle(), log);
    const Timing took = clock.stop();
    if (timing)
        *timing = took;
    return took.ms;
}

} // namespace tivra::bench
