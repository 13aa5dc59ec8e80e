// Secrets kept out of every text the library shows or keeps: the passwords
// of connection strings, masked as "****" wherever a text may hold them
// (driver error messages, the history's records).
#pragma once

#include <QString>
#include <QStringList>

#include "Vyk6Lib/ConnectionString.h"

namespace vyk6 {

// The passwords of a connection string: the values of its keys that name
// one (any key with "password" in it, and "PWD"), in order.
QStringList SecretsOf(const ConnectionString& cs);

// What MaskSecrets masks besides the secrets it is given.
enum class MaskPairs {
  kNo,
  // Also the value of every "password=" and "pwd=" pair spelled out in the
  // text (letters in any case, a braced value to its closing brace), for
  // texts that may quote connection strings whose secrets are not known.
  kYes,
};

// `text` with every occurrence of each of `secrets` replaced by "****". A
// secret shorter than two characters is left alone: it would mask ordinary
// letters and tell what it is.
QString MaskSecrets(QString text, const QStringList& secrets, MaskPairs pairs = MaskPairs::kNo);

}  // namespace vyk6
