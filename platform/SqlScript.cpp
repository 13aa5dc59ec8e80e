// Splitting SQL scripts.
#include "platform/SqlScript.h"

#include <QRegularExpression>

namespace vyk6 {

QStringList SplitSqlScript(const QString& script) {
  QStringList out;
  QString current;
  auto flush = [&] {
    const QString s = current.trimmed();
    if (!s.isEmpty()) out << s;
    current.clear();
  };
  const qsizetype n = script.size();
  qsizetype i = 0;
  // True only before a line's first character is consumed. A newline inside a literal does not set
  // it, so a GO line within quotes never splits.
  bool lineStart = true;
  while (i < n) {
    const QChar c = script[i];
    if (lineStart) {
      // A line of only "GO" separates batches.
      qsizetype j = i;
      while (j < n && (script[j] == u' ' || script[j] == u'\t')) ++j;
      if (j + 1 < n && script.mid(j, 2).compare(QStringLiteral("GO"), Qt::CaseInsensitive) == 0) {
        qsizetype k = j + 2;
        while (k < n && (script[k] == u' ' || script[k] == u'\t' || script[k] == u'\r')) ++k;
        if (k >= n || script[k] == u'\n') {
          flush();
          // Stops on the newline, not after it: the next turn consumes it and sets lineStart
          // again, so a second GO line right below is recognised too.
          i = k;
          continue;
        }
      }
    }
    lineStart = false;
    if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
      while (i < n && script[i] != u'\n') ++i;
      continue;
    }
    if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
      const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
      // A block comment left open swallows the rest of the script.
      i = end < 0 ? n : end + 2;
      current += u' ';
      continue;
    }
    if (c == u'\'' || c == u'"' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      current += c;
      ++i;
      while (i < n) {
        current += script[i];
        if (script[i] == close) {
          // A doubled quote stays inside the literal.
          if (i + 1 < n && script[i + 1] == close && close != u']') {
            // For 'it''s' both inner quotes are copied and i moves past the pair, so the literal
            // ends at the last quote.
            current += script[i + 1];
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      continue;
    }
    if (c == u';') {
      flush();
      ++i;
      continue;
    }
    if (c == u'\n') lineStart = true;
    current += c;
    ++i;
  }
  // The last statement may have no ";" after it.
  flush();
  return out;
}

}  // namespace vyk6
