// vyk6 decode: shows what the terminal will read in a flat file, each record
// split into the named fields of its layout. A line that fits no layout (a
// control byte inside it, an unknown record type, a length other than the
// layout's, a line end other than CR LF) is reported on stderr with its
// number, and the exit code is 1. The file is read as a stream, and of a
// line no more is held than the longest layout, however long the line is.
#include <algorithm>
#include <cstring>
#include <optional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Cli.h"
#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Layouts.h"

namespace vyk6::cli {

namespace {

using flatfile::Layout;
using flatfile::LayoutField;

struct Line {
  qint64 number = 0;
  qint64 length = 0;    // bytes before the line end, held or not
  QByteArray kept;      // its first bytes, up to one more than the longest layout
  qint64 control = -1;  // 0-based position of its first control byte; -1 when none
  char controlByte = 0;
  QString endProblem;  // empty when the line ends with CR LF
  QString text;        // `kept` decoded from Windows-1252, without the line end
};

// A byte below 0x20, or DEL. No record holds one (the writer writes a blank
// in its place): a line with one was written by another program, or is
// damaged.
bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 0x20 || b == 0x7F;
}

qint64 LongestLayout() {
  int longest = 0;
  for (const Layout& l : flatfile::RecordLayouts()) longest = std::max(longest, l.length);
  return longest;
}

// Cuts a file into lines at each LF, reading it a block at a time. A line
// should end with CR LF; the last one may have no line end at all (a record
// cut short).
class LineReader {
 public:
  explicit LineReader(QFile& file) : file_(file), keep_(LongestLayout() + 1) {}

  // The next line into *line; false at the end of the file or on a read
  // error (failed() tells which).
  bool Next(Line* line) {
    *line = Line{};
    line->number = ++number_;
    last_ = 0;
    bool any = false;
    for (;;) {
      if (pos_ == size_ && !Fill()) break;
      any = true;
      const char* start = block_ + pos_;
      const auto* lf = static_cast<const char*>(std::memchr(start, '\n', size_ - pos_));
      const qint64 n = lf != nullptr ? lf - start : size_ - pos_;
      Take(line, start, n);
      pos_ += n;
      if (lf != nullptr) {
        ++pos_;
        Finish(line, true);
        return true;
      }
    }
    if (!any) return false;
    Finish(line, false);
    return true;
  }
  bool failed() const { return failed_; }

 private:
  bool Fill() {
    const qint64 n = file_.read(block_, sizeof block_);
    failed_ = n < 0;
    pos_ = 0;
    size_ = std::max<qint64>(n, 0);
    return size_ > 0;
  }
  void Take(Line* line, const char* bytes, qint64 n) {
    if (n == 0) return;
    for (qint64 i = 0; i < n && line->control < 0; ++i)
      if (IsControl(bytes[i])) {
        line->control = line->length + i;
        line->controlByte = bytes[i];
      }
    const qint64 room = keep_ - line->kept.size();
    if (room > 0) line->kept.append(bytes, std::min(room, n));
    line->length += n;
    last_ = bytes[n - 1];
  }
  // A CR just before the LF (or before the end of the file) is the line
  // end, not a control byte of the record.
  void Finish(Line* line, bool lf) {
    const bool cr = last_ == '\r';
    if (cr) {
      --line->length;
      if (line->control == line->length) line->control = -1;
      if (line->kept.size() > line->length) line->kept.truncate(line->length);
    }
    if (!lf)
      line->endProblem = QStringLiteral("no line end (the record is cut short)");
    else if (!cr)
      line->endProblem = QStringLiteral("the line ends with LF alone, not CR LF");
    line->text = cp1252::Decode(line->kept);
  }

  QFile& file_;
  const qint64 keep_;
  char block_[65536];
  qint64 pos_ = 0;
  qint64 size_ = 0;
  qint64 number_ = 0;
  char last_ = 0;
  bool failed_ = false;
};

// Why the line fits no layout, or an empty text when it fits `layout`.
QString Problem(const Line& line, const Layout* layout) {
  if (line.control >= 0)
    return QStringLiteral(
               "control byte 0x%1 at position %2 (a record holds none: the line was "
               "written by another program, or is damaged)")
        .arg(static_cast<unsigned char>(line.controlByte), 2, 16, QChar(u'0'))
        .arg(line.control + 1);
  if (layout == nullptr)
    return QStringLiteral("unknown record type \"%1\"").arg(flatfile::RecordTypeOf(line.text));
  if (line.length != layout->length)
    return QStringLiteral("%1 record of %2 characters; its layout has %3")
        .arg(layout->recordType)
        .arg(line.length)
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

// The JSON array of the records, printed one record at a time.
class JsonPrinter {
 public:
  JsonPrinter() { Out(QStringLiteral("[")); }
  void Add(const QJsonObject& record) {
    if (!pending_.isEmpty()) Out(pending_ + u',');
    const QString text =
        QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Indented)).trimmed();
    pending_ = QStringLiteral("    ") + QString(text).replace(u'\n', QStringLiteral("\n    "));
  }
  void End() {
    if (!pending_.isEmpty()) Out(pending_);
    Out(QStringLiteral("]"));
  }

 private:
  QString pending_;
};

int Run(const QString& path, const QString& format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Err(QStringLiteral("vyk6: cannot read %1: %2").arg(path, file.errorString()));
    return kFailed;
  }
  std::optional<JsonPrinter> json;
  if (format == u"json") json.emplace();
  LineReader reader(file);
  qint64 damaged = 0;
  Line line;
  while (reader.Next(&line)) {
    const Layout* layout = flatfile::FindLayout(flatfile::RecordTypeOf(line.text));
    const QString problem = Problem(line, layout);
    if (!problem.isEmpty()) {
      ++damaged;
      Err(QStringLiteral("vyk6: %1: line %2: %3").arg(path).arg(line.number).arg(problem));
      continue;
    }
    if (json)
      json->Add(ToJson(line, *layout));
    else
      PrintTable(line, *layout);
  }
  if (json) json->End();
  if (reader.failed()) {
    Err(QStringLiteral("vyk6: cannot read %1: %2").arg(path, file.errorString()));
    return kFailed;
  }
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
