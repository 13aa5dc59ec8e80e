// Splits an SQL script into its statements, for drivers that run one
// statement per call.
#pragma once

#include <QStringList>

namespace vyk6 {

// The statements of `script`, trimmed, without their closing ";". A ";"
// inside quotes ('...', "...", [...]) or a comment does not split; comments
// are dropped; a line holding only GO (SQL Server's batch separator) ends a
// statement too.
//   SplitSqlScript("CREATE TABLE a (x INT); -- note\nINSERT INTO a VALUES (1);")
//     == {"CREATE TABLE a (x INT)", "INSERT INTO a VALUES (1)"}
QStringList SplitSqlScript(const QString& script);

}  // namespace vyk6
