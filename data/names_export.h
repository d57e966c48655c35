// What keeps the persons in "jmena_export.txt" and "jmena_export1.txt" from being lost: an export
// that rewrites them goes ahead only when they hold nothing the table lacks. The files are safe
// to replace when they are exactly what this table's last export wrote (their fingerprint is kept
// in data.tdb, and an import drops it before it writes a record), or when every person in them
// is in the table. Files an import stopped on, or was killed on, are neither.
#pragma once

#include <optional>
#include <string>

#include "data/names_table.h"

namespace horalun {

class Cursor;
class Database;

// nullopt when both files may be rewritten from the table; otherwise the message that says why
// they are kept and how to finish their import.
std::optional<std::string> names_files_kept(Database& db, const std::string& folder);

// The files as they are now count as written by this table (after an export). Nothing happens
// on a read-only data file; the next export then compares.
void remember_names_files(Database& db, const std::string& folder);
// The files no longer count as written by this table (an import starts writing).
void forget_names_files(Database& db);
// At the program's start: files whose persons are all in the table count as written by it, so
// that persons deleted or changed during the run do not hold them back at its end.
void adopt_names_files(Database& db, const std::string& folder);

// The export at the program's exit: both files rewritten from every row of the cursor's table,
// in table order, under the rules of export_all_names; the cursor's own position and order are
// left alone.
ExportResult export_names(Cursor& names, const std::string& folder = ".");

}  // namespace horalun
