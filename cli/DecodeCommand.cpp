// vyk6 decode: shows what the terminal will read in a flat file, each record
// split into the named fields of its layout. A line that fits no layout (an
// unknown record type, a length other than the layout's, a line end other
// than CR LF) is reported on stderr with its number, and the exit code is 1.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Vyk6Lib/Layouts.h"
#include "cli/Cli.h"
#include "platform/Cp1252.h"

namespace vyk6::cli {

namespace {

using flatfile::Layout;
using flatfile::LayoutField;

struct Line {
  int number = 0;
  QString text;        // decoded from Windows-1252, without its line end
  QString endProblem;  // empty when the line ends with CR LF
};

// Cuts the file into lines at each LF. A line should end with CR LF; the
// last one may have no line end at all (a record cut short).
QList<Line> SplitLines(const QByteArray& bytes) {
  QList<Line> lines;
  qsizetype start = 0;
  int number = 0;
  while (start < bytes.size()) {
    const qsizetype lf = bytes.indexOf('\n', start);
    Line line;
    line.number = ++number;
    QByteArray raw = bytes.mid(start, lf < 0 ? -1 : lf - start);
    if (lf < 0) {
      line.endProblem = QStringLiteral("no line end (the record is cut short)");
    } else if (raw.endsWith('\r')) {
      raw.chop(1);
    } else {
      line.endProblem = QStringLiteral("the line ends with LF alone, not CR LF");
    }
    line.text = cp1252::Decode(raw);
    lines.append(line);
    start = lf < 0 ? bytes.size() : lf + 1;
  }
  return lines;
}

// Why the line fits no layout, or an empty text when it fits `layout`.
QString Problem(const Line& line, const Layout* layout) {
  if (layout == nullptr)
    return QStringLiteral("unknown record type \"%1\"").arg(flatfile::RecordTypeOf(line.text));
  if (line.text.size() != layout->length)
    return QStringLiteral("%1 record of %2 characters; its layout has %3")
        .arg(layout->recordType)
        .arg(line.text.size())
        .arg(layout->length);
  return line.endProblem;
}

QString Positions(const LayoutField& f) {
  return f.width() == 1 ? QString::number(f.first)
                        : QStringLiteral("%1-%2").arg(f.first).arg(f.last);
}

void PrintTable(const Line& line, const Layout& layout) {
  Out(QStringLiteral("Line %1: %2, action %3, %4 characters")
          .arg(line.number)
          .arg(layout.recordType, line.text.mid(49, 1))
          .arg(line.text.size()));
  const QStringList values = flatfile::SplitRecord(layout, line.text);
  for (qsizetype i = 0; i < values.size(); ++i) {
    const LayoutField& f = layout.fields[i];
    Out(QStringLiteral("  %1 %2 |%3|").arg(Positions(f), -10).arg(f.column, -42).arg(values[i]));
  }
}

QJsonObject ToJson(const Line& line, const Layout& layout) {
  QJsonArray fields;
  const QStringList values = flatfile::SplitRecord(layout, line.text);
  for (qsizetype i = 0; i < values.size(); ++i) {
    const LayoutField& f = layout.fields[i];
    fields.append(QJsonObject{{QStringLiteral("first"), f.first},
                              {QStringLiteral("last"), f.last},
                              {QStringLiteral("column"), f.column},
                              {QStringLiteral("value"), values[i]}});
  }
  return QJsonObject{{QStringLiteral("line"), line.number},
                     {QStringLiteral("type"), layout.recordType},
                     {QStringLiteral("action"), line.text.mid(49, 1)},
                     {QStringLiteral("fields"), fields}};
}

int Run(const QString& path, const QString& format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Err(QStringLiteral("vyk6: cannot read %1: %2").arg(path, file.errorString()));
    return kFailed;
  }
  const bool json = format == u"json";
  QJsonArray records;
  int damaged = 0;
  for (const Line& line : SplitLines(file.readAll())) {
    const Layout* layout = flatfile::FindLayout(flatfile::RecordTypeOf(line.text));
    const QString problem = Problem(line, layout);
    if (!problem.isEmpty()) {
      ++damaged;
      Err(QStringLiteral("vyk6: %1: line %2: %3").arg(path).arg(line.number).arg(problem));
      continue;
    }
    if (json)
      records.append(ToJson(line, *layout));
    else
      PrintTable(line, *layout);
  }
  if (json)
    Out(QString::fromUtf8(QJsonDocument(records).toJson(QJsonDocument::Indented)).trimmed());
  if (damaged > 0) {
    Err(QStringLiteral("vyk6: %1: %2 damaged line(s)").arg(path).arg(damaged));
    return kFailed;
  }
  return kOk;
}

}  // namespace

void AddDecodeCommands(CLI::App& app, Cli& cli) {
  static std::string file;
  static std::string format = "table";
  CLI::App* d = app.add_subcommand(
      "decode", "Print each record of a flat file split into the named fields of its layout");
  d->add_option("FILE", file, "The flat file (Windows-1252, one record per CR LF line)")
      ->required();
  d->add_option("--format", format, "table (default) or json")
      ->check(CLI::IsMember({"table", "json"}));
  cli.Action(
      d, [] { return Run(QString::fromLocal8Bit(file.c_str()), QString::fromStdString(format)); });
}

}  // namespace vyk6::cli
