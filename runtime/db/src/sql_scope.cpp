/*
 * Runs a caller's SELECT over a fixed list of tables and either fills an answer table with the
 * result or hands the rows to a visitor. Opening the scope attaches the tables without waiting for
 * the whole check of their files, and the caller builds its SQL from the names and definitions the
 * scope gives. Filling an answer waits for the checks first, because it writes; visiting reads at
 * once and gives the checks' verdict at the end.
 */
#include "engine.h"
#include "merrivan/db/session.h"
#include "merrivan/db/sql_access.h"
#include "statement.h"

namespace merrivan::db {

using detail::Engine;
using detail::Statement;
using detail::TableState;

// The states keep the order of the names given to open; a table's position there is the index that
// sqlName and definition take, and at() throws for one out of range.
struct SqlScope::Impl {
    std::shared_ptr<Engine> engine;
    std::vector<std::shared_ptr<TableState>> tables;
};

SqlScope::SqlScope(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqlScope::SqlScope(SqlScope&&) noexcept = default;
SqlScope& SqlScope::operator=(SqlScope&&) noexcept = default;
SqlScope::~SqlScope() = default;

Result<SqlScope> SqlScope::open(Session& session, const std::vector<std::string>& tableNames) {
    auto impl = std::make_unique<Impl>();
    impl->engine = session.engine();
    for (const std::string& name : tableNames) {
        // A read-only session's whole check of the table runs while the scope reads it; every
        // use below takes its answer before it gives one of its own.
        auto state = impl->engine->table(name, Engine::Check::kBeside);
        if (!state) {
            return state.status();
        }
        impl->tables.push_back(state.value());
    }
    return SqlScope(std::move(impl));
}

const std::string& SqlScope::sqlName(std::size_t i) const {
    return impl_->tables.at(i)->qualified;
}
const TableDef& SqlScope::definition(std::size_t i) const {
    return impl_->tables.at(i)->def;
}

// Replaces the whole answer table and returns its record count. Checks, names and definition are
// tested before the transaction begins; from then on each failure goes through undo, so the old
// answer comes back.
Result<std::int64_t> SqlScope::replaceAnswer(std::string_view answerName, const TableDef& answerDef,
                                             std::string_view selectSql,
                                             const std::vector<Value>& params) {
    Engine& engine = *impl_->engine;
    if (Status checked = awaitChecks(); !checked) {
        return checked;
    }
    auto file = engine.resolve(answerName);
    if (!file) {
        return file.status();
    }
    Status valid = answerDef.validate();
    if (!valid) {
        return valid;
    }
    for (const auto& source : impl_->tables) {
        // Paths are compared, not names, so two spellings that resolve to one file are caught.
        // Otherwise the DROP below would remove the records the SELECT is to read.
        if (source->path == file->path) {
            return Status::error(ErrorCode::kInvalidValue,
                                 file->fileName +
                                     " can not be both the answer and a table the "
                                     "query reads.");
        }
    }
    std::shared_ptr<TableState> existing;
    if (file->exists) {
        auto state = engine.table(answerName);  // a file that is not a table stops here, untouched
        if (!state) {
            return state.status();
        }
        existing = state.value();
    }

    auto depth = engine.begin();
    if (!depth) {
        return depth.status();
    }
    // The Status is an argument, so it is made before the rollback runs and describes the failed
    // statement, not the connection after it.
    auto undo = [&](Status why) -> Result<std::int64_t> {
        engine.rollback(depth.value());
        return why;
    };
    std::shared_ptr<TableState> answer;
    if (existing) {
        int rc = detail::execute(engine.db(), "DROP TABLE " + existing->qualified);
        if (rc != SQLITE_OK) {
            return undo(engine.fail(rc, existing->fileName));
        }
        // The file stays and only its SQL table is replaced. The new one is named after the file's
        // stem, whatever the old one was called, so the state's names must follow.
        const std::string qualified =
            quoteIdentifier(existing->schema) + "." + quoteIdentifier(file->stem);
        rc = detail::execute(engine.db(), detail::createTableSql(qualified, answerDef));
        if (rc != SQLITE_OK) {
            return undo(engine.fail(rc, existing->fileName));
        }
        existing->sqlTable = file->stem;
        existing->qualified = qualified;
        answer = existing;
    } else {
        auto created = engine.createTable(file.value(), answerDef);
        if (!created) {
            return undo(created.status());
        }
        answer = created.value();
    }

    if (Status checked = engine.willWrite(*answer); !checked) {
        return undo(checked);
    }
    std::string columns;
    for (const auto& f : answerDef.fields) {
        columns += (columns.empty() ? "" : ", ") + quoteIdentifier(f.name);
    }
    // The SELECT's columns land by position, not by name: they must come in the order of
    // answerDef's fields and be as many.
    auto insert = Statement::prepare(engine.db(), "INSERT INTO " + answer->qualified + " (" +
                                                      columns + ") " + std::string(selectSql));
    if (!insert) {
        return undo(insert.status());
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1, so params[0] is bound to ?1.
        insert->bindValue(static_cast<int>(i) + 1, params[i]);
    }
    const int rc = insert->step();
    // Finalized before the transaction ends either way; rc already holds the result.
    insert = Statement();
    if (rc != SQLITE_DONE) {
        return undo(engine.fail(rc, answer->fileName));
    }
    // Read before another write on this connection can overwrite it: an INSERT that took 42 rows
    // gives 42 here.
    const std::int64_t rows = sqlite3_changes64(engine.db());
    Status committed = engine.commit(depth.value());
    if (!committed) {
        return committed;
    }
    // The cached definition follows only after the commit. An answer refilled with an equal
    // definition keeps its structureGen, and only its data counts as changed.
    if (!(answer->def == answerDef)) {
        answer->def = answerDef;
        ++answer->structureGen;
    }
    answer->count = rows;
    answer->changedOrder();
    return rows;
}

// Rows reach the visitor before the checks have answered, so what it gathered holds only if this
// returns ok. A visitor's own error ends the loop and is returned as it is.
Status SqlScope::forEachRow(std::string_view selectSql, const std::vector<Value>& params,
                            const std::vector<FieldType>& columnTypes,
                            const std::function<Status(const std::vector<Value>&)>& visit) {
    Engine& engine = *impl_->engine;
    auto select = Statement::prepare(engine.db(), selectSql);
    if (!select) {
        return select.status();
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        select->bindValue(static_cast<int>(i) + 1, params[i]);
    }
    // One row buffer serves the whole result: a visitor must copy the values it wants to keep, as
    // the next step overwrites them.
    std::vector<Value> row(columnTypes.size());
    int rc;
    while ((rc = select->step()) == SQLITE_ROW) {
        for (std::size_t c = 0; c < columnTypes.size(); ++c) {
            select->readColumn(static_cast<int>(c), columnTypes[c], row[c]);
        }
        Status visited = visit(row);
        if (!visited) {
            return visited;
        }
    }
    if (rc != SQLITE_DONE) {
        return engine.fail(rc, impl_->tables.empty() ? std::string() : impl_->tables[0]->fileName);
    }
    return awaitChecks();
}

// The first failed check in list order is the answer; the tables after it are not waited for.
Status SqlScope::awaitChecks() {
    for (const auto& table : impl_->tables) {
        if (Status checked = impl_->engine->awaitCheck(*table); !checked) {
            return checked;
        }
    }
    return Status::ok();
}

}  // namespace merrivan::db
