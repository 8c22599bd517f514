#pragma once
// Contacts at the same employer. Two Company Names name the same employer when they agree once
// letter case, spaces and punctuation are set aside: "Gamma Co", "gamma co." and "GAMMA  CO" are
// one employer, "Gamma Corp" another. Only ASCII letters are folded; other letters (é, ß) are kept
// as typed.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "merrivan/db/session.h"
#include "merrivan/status.h"

namespace merrivan::tables {

// The name reduced to what tells employers apart: ASCII letters in lower case and digits, every
// other ASCII character dropped, other characters kept. "" for a name that is all spaces and
// punctuation (such a name matches no other).
std::string companyMatchKey(std::string_view companyName);

// How many records of MERRIVAN.DB name the same employer as `companyName` (one read of the
// Company Name column). 0, without reading, for a name whose key is "". The engine's errors (no
// table, a damaged one, held by another program) come back.
Result<std::int64_t> countContactsAtCompany(db::Session& session, std::string_view companyName);

// The keys of every Company Name in MERRIVAN.DB (one read of the column); for checking many names
// at once (an import).
Result<std::set<std::string>> companyMatchKeys(db::Session& session);

}  // namespace merrivan::tables
