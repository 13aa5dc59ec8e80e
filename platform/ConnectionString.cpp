// Parsing connection strings and telling their provider.
#include "platform/ConnectionString.h"

namespace vyk6 {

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
      const QChar close = open == u'{' ? QChar(u'}') : open;
      if (open == u'"' || open == u'\'' || open == u'{') {
        ++i;
        const qsizetype end = text.indexOf(close, i);
        const qsizetype stop = end < 0 ? n : end;
        value = text.mid(i, stop - i);
        i = stop + 1;
        while (i < n && text[i] != u';') ++i;
      } else {
        const qsizetype end = text.indexOf(u';', i);
        const qsizetype stop = end < 0 ? n : end;
        value = text.mid(i, stop - i).trimmed();
        i = stop;
      }
    }
    if (!key.isEmpty()) pairs_.append({key, value});
  }
}

bool ConnectionString::Has(const QString& key) const {
  for (const auto& p : pairs_)
    if (p.first.compare(key, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ConnectionString::Value(const QString& key) const {
  for (const auto& p : pairs_)
    if (p.first.compare(key, Qt::CaseInsensitive) == 0) return p.second.trimmed();
  return QString();
}

QString ConnectionString::ValueOf(std::initializer_list<const char*> keys) const {
  for (const char* k : keys) {
    const QString v = Value(QString::fromLatin1(k));
    if (!v.isEmpty()) return v;
  }
  return QString();
}

Provider ProviderOf(const ConnectionString& cs) {
  const QString provider = cs.Value(QStringLiteral("Provider")).toLower();
  if (provider == u"sqlite") return Provider::SQLite;
  if (provider.startsWith(u"sqloledb") || provider.startsWith(u"sqlncli") ||
      provider.startsWith(u"msoledbsql"))
    return Provider::SqlServer;
  if (provider.startsWith(u"microsoft.jet.oledb")) return Provider::ConfigStore;
  if (provider == u"postgresql" || provider == u"postgres") return Provider::PostgreSQL;
  if (cs.Has(QStringLiteral("Driver")) || cs.Has(QStringLiteral("DSN"))) return Provider::Odbc;
  return Provider::Unknown;
}

}  // namespace vyk6
