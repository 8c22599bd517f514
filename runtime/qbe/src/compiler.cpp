// Checks a table image against the table and turns it into one parameterised SELECT.
#include "merrivan/db/sql_access.h"
#include "merrivan/qbe/query.h"
#include "text_scan.h"

namespace merrivan::qbe {

namespace {

using detail::errorAt;

const char* sqlOp(Op op) {
    switch (op) {
        case Op::kEq:
            return " = ";
        case Op::kLt:
            return " < ";
        case Op::kLe:
            return " <= ";
        case Op::kGt:
            return " > ";
        case Op::kGe:
            return " >= ";
    }
    return " = ";
}

}  // namespace

// Walks the cells once and grows the column list, the answer's fields, the conditions and the
// parameters together. That keeps the nth selected column in step with the nth answer field, and
// parameter n in step with ?n. The first cell that fails a check ends the work with an error at
// its place.
Result<CompiledQuery> compile(const QueryImage& image, const db::TableDef& table,
                              std::string_view tableSql, const Variables& variables) {
    CompiledQuery out;
    // Marked by position in the table and not by the name as written, so a repeated field is found
    // even if indexOf accepts two spellings.
    std::vector<bool> used(table.fields.size(), false);
    std::string columns;
    std::string where;
    for (const Cell& cell : image.cells) {
        auto index = table.indexOf(cell.field);
        if (!index) {
            return errorAt(cell.fieldPlace, ErrorCode::kNotFound,
                           image.table + " has no field \"" + cell.field + "\".");
        }
        const auto i = static_cast<std::size_t>(*index);
        if (used[i]) {
            return errorAt(cell.fieldPlace, ErrorCode::kSyntax,
                           "the field \"" + cell.field + "\" is named twice.");
        }
        used[i] = true;
        const db::FieldDef& field = table.fields[i];
        const std::string column = db::quoteIdentifier(field.name);

        auto text = substitute(cell.text, variables);
        if (!text) {
            return errorAt(cell.textPlace, text.status().code(), text.status().message());
        }
        // Offsets from parseCell count in the substituted text. Once a variable has changed the
        // text they no longer fit the query as written, so errors then point at the start of the
        // cell. Otherwise a cell at column 18 with offset 6 is reported at column 24.
        const bool substituted = text.value() != cell.text;
        auto placeAt = [&](int offset) {
            return substituted ? cell.textPlace
                               : Place{cell.textPlace.line, cell.textPlace.column + offset};
        };
        int offset = 0;
        auto meaning = parseCell(text.value(), &offset);
        if (!meaning) {
            return errorAt(placeAt(offset), ErrorCode::kSyntax, meaning.status().message());
        }
        if (meaning->check) {
            out.answer.fields.push_back(field);
            columns += (columns.empty() ? "" : ", ") + db::blankToNull(column);
        }
        // A cell without a condition restricts nothing, whether or not it is checked.
        if (meaning->alternatives.empty()) {
            continue;
        }
        std::string cellSql;
        for (const auto& alternative : meaning->alternatives) {
            std::string altSql;
            for (const Test& test : alternative) {
                std::string testSql;
                switch (test.kind) {
                    case Test::Kind::kBlank:
                        testSql = db::blankTest(column);
                        break;
                    case Test::Kind::kNotBlank:
                        testSql = "NOT " + db::blankTest(column);
                        break;
                    case Test::Kind::kCompare: {
                        db::Value value(test.literal);
                        // Text fields take the literal as written; for other types it must
                        // convert, so that the bound value has the field's type.
                        if (field.type.kind != db::FieldKind::kAlpha) {
                            auto typed = db::parseFieldText(field.type, test.literal, field.name);
                            if (!typed) {
                                return errorAt(placeAt(test.offset), ErrorCode::kInvalidValue,
                                               typed.status().message());
                            }
                            value = typed.value();
                        }
                        out.params.push_back(std::move(value));
                        // The value has just been added, so the size is its 1-based number: the
                        // first comparison gets ?1. A comparison with NULL is not true in SQL,
                        // which keeps blank fields out even for "<".
                        testSql = db::blankToNull(column) + sqlOp(test.op) + "?" +
                                  std::to_string(out.params.size());
                        break;
                    }
                }
                altSql += (altSql.empty() ? "" : " AND ") + testSql;
            }
            // Each alternative gets its own brackets and the whole cell another pair. `>=1,<=9 OR
            // BLANK` becomes ((c >= ?1 AND c <= ?2) OR (blank test)), so the AND that joins the
            // cells can not split an OR.
            cellSql += (cellSql.empty() ? "(" : " OR (") + altSql + ")";
        }
        where += (where.empty() ? "" : " AND ") + ("(" + cellSql + ")");
    }
    // Conditions alone do not make a query, as the SELECT needs at least one column. This comes
    // after the loop, so an error in a cell is reported first.
    if (out.answer.fields.empty()) {
        return errorAt(image.tablePlace, ErrorCode::kSyntax, "no field is checked.");
    }
    out.sql = "SELECT DISTINCT " + columns + " FROM " + std::string(tableSql);
    if (!where.empty()) {
        out.sql += " WHERE " + where;
    }
    out.sql += " ORDER BY ";
    for (std::size_t k = 1; k <= out.answer.fields.size(); ++k) {
        // Text in the answer's order without regard to case, as in the tables' keys.
        const bool text = out.answer.fields[k - 1].type.kind == db::FieldKind::kAlpha;
        // The numbers refer to the selected columns, giving for example "1 COLLATE NOCASE, 2".
        // SQLite sorts NULL first in ascending order, which puts blank fields at the top.
        out.sql += (k > 1 ? ", " : "") + std::to_string(k) + (text ? " COLLATE NOCASE" : "");
    }
    return out;
}

// The steps depend on each other: the image names the table to open, and the opened scope supplies
// the definition and SQL name that compile needs. The answer table is handed over only in the last
// call, after all checks have passed.
Result<std::int64_t> run(db::Session& session, std::string_view text, const Variables& variables,
                         std::string_view answerTable) {
    auto image = parseImage(text);
    if (!image) {
        return image.status();
    }
    auto scope = db::SqlScope::open(session, {image->table});
    if (!scope) {
        return scope.status();
    }
    auto compiled = compile(image.value(), scope->definition(0), scope->sqlName(0), variables);
    if (!compiled) {
        return compiled.status();
    }
    return scope->replaceAnswer(answerTable, compiled->answer, compiled->sql, compiled->params);
}

}  // namespace merrivan::qbe
