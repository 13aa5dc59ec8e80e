// Parsing connection strings and telling their provider.
#include "Vyk6Lib/ConnectionString.h"

#include <algorithm>

namespace vyk6 {

// Reads `key=value` pieces separated by semicolons into pairs_, in their order and with repeated
// keys kept. `Provider=sqlite;Name="a;b"` gives two pairs, the second with the value a;b.
ConnectionString::ConnectionString(const QString& text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    while (i < n && (text[i] == u';' || text[i].isSpace())) ++i;
    const qsizetype keyStart = i;
    while (i < n && text[i] != u'=' && text[i] != u';') ++i;
    const QString key = text.mid(keyStart, i - keyStart).trimmed();
    QString value;
    if (i < n && text[i] == u'=') {
      ++i;
      while (i < n && text[i] == u' ') ++i;
      const QChar open = i < n ? text[i] : QChar();
      // A brace closes with its opposite, a quote with itself.
      const QChar close = open == u'{' ? QChar(u'}') : open;
      if (open == u'"' || open == u'\'' || open == u'{') {
        // The closing character twice stands for itself.
        ++i;
        while (i < n) {
          if (text[i] == close) {
            // `{a}}b}` reads as a}b: the doubled brace adds one and the single brace ends the
            // value.
            if (i + 1 < n && text[i + 1] == close) {
              value += close;
              i += 2;
              continue;
            }
            break;
          }
          value += text[i++];
        }
        // Steps over the closing character; whatever follows it up to the next semicolon is
        // dropped. With no closing character the value runs to the end of the text and `i` passes
        // `n`, which ends the loops.
        ++i;
        while (i < n && text[i] != u';') ++i;
      } else {
        // Only a semicolon ends an unquoted value, so `a=b=c` gives the value b=c.
        const qsizetype end = text.indexOf(u';', i);
        const qsizetype stop = end < 0 ? n : end;
        value = text.mid(i, stop - i).trimmed();
        i = stop;
      }
    }
    // A key without an equals sign is kept with an empty value; a value without a key is dropped.
    if (!key.isEmpty()) pairs_.append({key, value});
  }
}

// True for a key with an empty value too, which Value cannot tell from a missing one.
bool ConnectionString::Has(const QString& key) const {
  for (const auto& p : pairs_)
    if (p.first.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ConnectionString::Value(const QString& key) const {
  // The first of repeated keys wins, whatever its case: `Server=a;server=b` gives a.
  for (const auto& p : pairs_)
    if (p.first.compare(key, Qt::CaseInsensitive) == 0) return p.second;
  return QString();
}

QString ConnectionString::ValueOf(std::initializer_list<const char*> keys) const {
  for (const char* k : keys) {
    const QString v = Value(QString::fromLatin1(k));
    // Keys are tried in the order given, and one present but empty is passed over for the next.
    if (!v.isEmpty()) return v;
  }
  return QString();
}

QString ConnectionValue(const QString& value) {
  // Read back as it stands: no ; (which ends a value), no opening quote or
  // brace (which encloses one), nothing that trimming would take away.
  const bool opens =
      !value.isEmpty() && (value[0] == u'"' || value[0] == u'\'' || value[0] == u'{');
  const bool plain = !opens && value.trimmed() == value &&
                     std::none_of(value.begin(), value.end(),
                                  [](QChar c) { return c == u';' || c.unicode() < 0x20; });
  if (plain) return value;
  QString quoted = value;
  // Doubled so that the parser does not end the value early: `a}b;c` is written `{a}}b;c}` and
  // reads back the same.
  quoted.replace(u'}', QStringLiteral("}}"));
  return u'{' + quoted + u'}';
}

const QStringList& PostgresTlsModes() {
  static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                    QStringLiteral("prefer"),    QStringLiteral("require"),
                                    QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
  return modes;
}

Provider ProviderOf(const ConnectionString& cs) {
  const QString provider = cs.Value(QStringLiteral("Provider")).toLower();
  if (provider == u"sqlite") return Provider::SQLite;
  // Prefixes, so that a name with a version suffix such as SQLNCLI11 matches.
  if (provider.startsWith(u"sqloledb") || provider.startsWith(u"sqlncli") ||
      provider.startsWith(u"msoledbsql"))
    return Provider::SqlServer;
  if (provider.startsWith(u"microsoft.jet.oledb")) return Provider::ConfigStore;
  if (provider == u"postgresql" || provider == u"postgres") return Provider::PostgreSQL;
  // Reached only when Provider named none of the above, so a recognized provider outranks Driver
  // and DSN.
  if (cs.Has(QStringLiteral("Driver")) || cs.Has(QStringLiteral("DSN"))) return Provider::Odbc;
  return Provider::Unknown;
}

}  // namespace vyk6
