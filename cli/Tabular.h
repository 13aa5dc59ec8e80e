// Printing rows as an aligned table, CSV or JSON.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vyk6 {
class RecordSet;
}

namespace vyk6::cli {

enum class Format { Table, Csv, Json };

// Reads "table", "csv" or "json".
bool ParseFormat(const std::string& text, Format* format);

// Prints `rows` (each as many values as `headers`) in `format` on stdout.
// Table and CSV show values as text (dates dd/mm/yyyy hh:mm:ss, decimal
// comma, Booleans YES/NO); JSON keeps numbers, Booleans and null, and writes
// dates as ISO 8601.
void PrintRows(const QStringList& headers, const QList<QVariantList>& rows, Format format);

// Every row of an open record set.
void PrintRecordSet(RecordSet& rs, Format format);

}  // namespace vyk6::cli
