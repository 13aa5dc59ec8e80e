/*
 * Collects the password values of a connection string and blanks them, and on request spelled-out
 * password pairs, in a text.
 */
#include "platform/Secrets.h"

#include <QRegularExpression>

namespace vyk6 {

QStringList SecretsOf(const ConnectionString& cs) {
  QStringList secrets;
  for (const auto& [key, value] : cs.Pairs())
    if (key.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
        key.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0)
      secrets << value;
  return secrets;
}

QString MaskSecrets(QString text, const QStringList& secrets, MaskPairs pairs) {
  for (const QString& s : secrets)
    if (s.size() >= 2) text.replace(s, QStringLiteral("****"));
  if (pairs == MaskPairs::kYes) {
    // Trying the braced form first masks "pwd={a;b}" whole; the other branch alone would stop at
    // the ";" and leave "b}" readable.
    static const QRegularExpression password(
        QStringLiteral("((?:password|pwd)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(password, QStringLiteral("\\1****"));
  }
  return text;
}

}  // namespace vyk6
