#pragma once
// Query by example: query text → parsed image → parameterised SQL → answer table.
//
// The text the handlers build:
//
//   QUERY
//   MERRIVAN.DB | Company Name | Address Line 1  |
//               | Check        | Check NOT BLANK |
//
//   MERRIVAN.DB | Contact Date             |
//               | Check >=3/1/93,<=3/31/93 |
//   ENDQUERY
//
// Grammar (keywords in any case; blank lines anywhere between the parts):
//   query     = "QUERY" segment+ "ENDQUERY"
//   segment   = header row                      (segments continue one table image)
//   header    = table "|" field { "|" field } ["|"]
//   row       = "|" cell { "|" cell } ["|"]     (nothing but spaces before the first "|")
//   cell      = ["Check"] [condition]
//   condition = alternative { "OR" alternative }
//   alternative = test { "," test }             ("," is AND and binds tighter than OR)
//   test      = "BLANK" | "NOT BLANK" | [op] literal      op = "=" | "<" | "<=" | ">" | ">="
//   literal   = text up to the next "," or " OR ", spaces around it dropped; or "..." in double
//               quotes (\" and \\ inside) for text that holds those; a quote that is not closed
//               is an ordinary character
// One table per query, one row, each field at most once. `~NAME` in a cell is replaced by the
// variable's text before the cell is read; a variable holding "" leaves the cell with "Check"
// alone.
//
// Meaning: "BLANK" matches a blank field, "NOT BLANK" a filled one; a comparison converts its
// literal to the field's type (dates in the input forms of date.h, numbers, short integers; text as
// written) and matches only filled fields; without an operator it is "=". Text compares character
// by character.
//
// Answer: the checked fields in query order, with their names and types, no key, without duplicate
// rows, ascending by the checked fields left to right (blank first).
//
// Safety: every literal reaches SQLite as a bound parameter and every name through
// db::quoteIdentifier(); query text can choose conditions but never change the SQL around them.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "merrivan/db/field_type.h"
#include "merrivan/db/session.h"
#include "merrivan/db/value.h"
#include "merrivan/status.h"

namespace merrivan::qbe {

// Variable values by name (without "~"); names are matched without regard to case.
using Variables = std::map<std::string, std::string>;

// Where something stands in the query text (1-based).
struct Place {
    int line = 0;
    int column = 0;
};

// One field of the table image.
struct Cell {
    std::string field;  // as written in the header
    Place fieldPlace;
    std::string text;  // the cell as written, spaces around it dropped
    Place textPlace;
};

struct QueryImage {
    std::string table;  // as written ("MERRIVAN.DB")
    Place tablePlace;
    std::vector<Cell> cells;  // in query order
};

// The structure only. kSyntax "Query line 3, column 18: ..." for text that is not a query image.
Result<QueryImage> parseImage(std::string_view text);

enum class Op { kEq, kLt, kLe, kGt, kGe };

struct Test {
    enum class Kind { kBlank, kNotBlank, kCompare } kind = Kind::kCompare;
    Op op = Op::kEq;
    std::string literal;  // kCompare: as written, quotes removed
    int offset = 0;       // where the test starts in the cell text (0-based)
};

struct CellMeaning {
    bool check = false;
    std::vector<std::vector<Test>> alternatives;  // OR of ANDs; empty: no condition
};

// Reads one cell after variable substitution. kSyntax with `offset` (0-based, in `cell`) set.
Result<CellMeaning> parseCell(std::string_view cell, int* offset = nullptr);

// Replaces every ~NAME in `text` (NAME: letters, digits, underscores). kNotFound for a name
// `variables` does not hold: "The query variable ~PH has no value."
Result<std::string> substitute(std::string_view text, const Variables& variables);

// The SQL for a query over one table: a SELECT of the answer's columns with its parameters.
struct CompiledQuery {
    std::string sql;
    std::vector<db::Value> params;  // bound to ?1, ?2, ... in order
    db::TableDef answer;
};

// Checks the image against the table's structure and compiles it. `tableSql` is the quoted,
// qualified name to select from. Errors: kNotFound for a field the table does not have, kSyntax for
// a cell that can not be read or a query without a checked field, kInvalidValue for a literal that
// does not convert to its field's type — each message starting "Query line L, column C: ".
Result<CompiledQuery> compile(const QueryImage& image, const db::TableDef& table,
                              std::string_view tableSql, const Variables& variables);

// Parses, checks and runs `text` into the answer table `answerTable` (replacing it, all or
// nothing; see db::SqlScope::replaceAnswer). Returns the number of answer records. On any error the
// answer table is left as it was.
Result<std::int64_t> run(db::Session& session, std::string_view text, const Variables& variables,
                         std::string_view answerTable);

}  // namespace merrivan::qbe
