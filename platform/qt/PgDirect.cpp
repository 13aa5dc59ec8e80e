// Statements run straight on libpq for a QPSQL connection.
//
// Map of this file, in order:
//   helpers (anonymous namespace)
//     PgBindable, PgMarks,     values and marks as libpq takes them
//     PgParameters
//     ReadOnLibpq, PgMetaType, the column types read here, and their values
//     Digits, PgValue          as the Qt SQL driver makes them
//   PgDirect
//     HandleOf, Lost           the handle Qt SQL's driver holds
//     Session, Failure         the statements' connection; errors
//     Prepare                  the one place a statement is prepared
//     ExecuteEach, Execute     writing
//     Read                     reading
#include "platform/qt/PgDirect.h"

#include <libpq-fe.h>

#include <charconv>
#include <string>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>
#include <QVarLengthArray>

#include "Vyk6Lib/Regional.h"
#include "platform/RecordSetFill.h"
#include "platform/TextInto.h"
#include "platform/qt/ColumnTypes.h"
#include "platform/qt/QtConnection.h"

namespace vyk6::qtsql {

namespace {

const QString kDriver = QStringLiteral("QPSQL");

// Values libpq takes as texts, as Qt SQL would bind them: whole numbers and
// texts, and also (`nullsAndReals`) Nulls and reals.
bool PgBindable(const QVariantList& values, bool nullsAndReals) {
  for (const QVariant& v : values) {
    const int type = v.typeId();
    if (v.isNull()) {
      if (!nullsAndReals) return false;
      continue;
    }
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::QString &&
        (!nullsAndReals || type != QMetaType::Double))
      return false;
  }
  return true;
}

// `sql` with its ? marks outside quotes numbered $1, $2...; *marks their count.
QString PgMarks(const QString& sql, int* marks) {
  QString text;
  text.reserve(sql.size() + 8);
  *marks = 0;
  bool inText = false;
  for (const QChar c : sql) {
    if (c == u'\'') inText = !inText;
    if (!inText && c == u'?')
      text += u'$' + QString::number(++*marks);
    else
      text += c;
  }
  return text;
}

// The values as libpq's parameter texts (null for a Null): whole numbers
// written side by side into *digits (sized here, once, so that they stay
// where they are), any other value's text kept in *texts.
template <typename Texts, typename Values>
void PgParameters(const QVariantList& bound, Texts* texts, Values* values, std::string* digits) {
  constexpr size_t kMostDigits = 21;  // "-9223372036854775808" and its NUL
  digits->resize(static_cast<size_t>(bound.size()) * kMostDigits);
  char* at = digits->data();
  for (qsizetype i = 0; i < bound.size(); ++i) {
    if (bound[i].isNull()) {
      (*values)[i] = nullptr;
      continue;
    }
    const int type = bound[i].typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
      char* end = std::to_chars(at, at + kMostDigits - 1, bound[i].toLongLong()).ptr;
      *end = '\0';
      (*values)[i] = at;
      at = end + 1;
      continue;
    }
    (*texts)[i] = bound[i].toString().toUtf8();
    (*values)[i] = (*texts)[i].constData();
  }
}

// The column types a libpq read converts itself, as the Qt SQL driver
// would: booleans, whole numbers, floating and numeric, texts, dates and
// timestamps without a zone.
constexpr unsigned kPgBool = 16, kPgInt8 = 20, kPgInt2 = 21, kPgInt4 = 23, kPgText = 25,
                   kPgFloat4 = 700, kPgFloat8 = 701, kPgBpchar = 1042, kPgVarchar = 1043,
                   kPgDate = 1082, kPgTimestamp = 1114, kPgNumeric = 1700;

bool ReadOnLibpq(unsigned oid) {
  switch (oid) {
    case kPgBool:
    case kPgInt8:
    case kPgInt2:
    case kPgInt4:
    case kPgText:
    case kPgFloat4:
    case kPgFloat8:
    case kPgBpchar:
    case kPgVarchar:
    case kPgDate:
    case kPgTimestamp:
    case kPgNumeric: return true;
    default: return false;
  }
}

// The value type the Qt SQL driver gives a column of `oid`.
int PgMetaType(unsigned oid) {
  switch (oid) {
    case kPgBool: return QMetaType::Bool;
    case kPgInt8: return QMetaType::LongLong;
    case kPgInt2:
    case kPgInt4: return QMetaType::Int;
    case kPgFloat4:
    case kPgFloat8:
    case kPgNumeric: return QMetaType::Double;
    case kPgDate: return QMetaType::QDate;
    case kPgTimestamp: return QMetaType::QDateTime;
    default: return QMetaType::QString;
  }
}

// Digits at text[from, from + n) as a number; -1 when one is no digit.
int Digits(const char* text, int from, int n) {
  int v = 0;
  for (int i = from; i < from + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// A floating or numeric value's text as a number, NaN and the infinities
// as the server writes them.
double PgReal(const char* text, int length) {
  const QByteArrayView v(text, length);
  if (v == "NaN") return qQNaN();
  if (v == "Infinity") return qInf();
  if (v == "-Infinity") return -qInf();
  return v.toDouble();
}

// One value of a column of `oid` and field type `type`, as the record sets
// of the Qt SQL path hold it.
QVariant PgValue(const char* text, int length, unsigned oid, int type) {
  switch (oid) {
    case kPgBool: return text[0] == 't';
    case kPgInt8: return QByteArrayView(text, length).toLongLong();
    case kPgInt2:
    case kPgInt4: return QByteArrayView(text, length).toInt();
    case kPgFloat4:
    case kPgFloat8:
    case kPgNumeric: return PgReal(text, length);
    case kPgDate:
      if (length == 10 && text[4] == '-' && text[7] == '-') {
        const QDate d(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        if (d.isValid()) return Normalise(d, type);
      }
      return Normalise(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate), type);
    case kPgTimestamp:
      if (length == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' &&
          text[16] == ':') {
        const QDate d(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        const QTime t(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2));
        if (d.isValid() && t.isValid()) return Normalise(QDateTime(d, t), type);
      }
      return Normalise(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate), type);
    default: return QString::fromUtf8(text, length);
  }
}

// A row of a libpq result, each value read as PgValue reads it.
class ResultCursor final : public RowCursor {
 public:
  ResultCursor(PGresult* r, const QList<FieldInfo>& fields, const QList<unsigned>& oids)
      : r_(r), fields_(fields), oids_(oids) {}
  void At(int row) { row_ = row; }

  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const override { return fields_.at(index); }
  QVariant Value(int index) const override {
    if (!InRange(index)) return QVariant();
    const unsigned oid = oids_[index];
    const int type = fields_[index].type;
    if (PQgetisnull(r_, row_, index))
      return IsDate(type) || type == adtype::kBoolean ? QVariant()
                                                      : QVariant(QMetaType(PgMetaType(oid)));
    return PgValue(PQgetvalue(r_, row_, index), PQgetlength(r_, row_, index), oid, type);
  }
  bool IsNull(int index) const override {
    return !InRange(index) || PQgetisnull(r_, row_, index) != 0;
  }
  bool Text(int index, QString* text) const override {
    if (!InRange(index) || PQgetisnull(r_, row_, index) ||
        PgMetaType(oids_[index]) != QMetaType::QString)
      return false;
    const char* bytes = PQgetvalue(r_, row_, index);
    const int size = PQgetlength(r_, row_, index);
    if (!CheckedUtf8Into(bytes, size, text)) *text = QString::fromUtf8(bytes, size);
    return true;
  }
  bool Integer(int index, qint64* number) const override {
    if (!InRange(index) || PQgetisnull(r_, row_, index)) return false;
    const int type = PgMetaType(oids_[index]);
    if (type != QMetaType::LongLong && type != QMetaType::Int) return false;
    const char* text = PQgetvalue(r_, row_, index);
    const int length = PQgetlength(r_, row_, index);
    // The server writes whole numbers plainly: read at once; any other form
    // as Qt reads it.
    if (const auto [end, ec] = std::from_chars(text, text + length, *number);
        ec == std::errc() && end == text + length)
      return true;
    bool ok = false;
    *number = QByteArrayView(text, length).toLongLong(&ok);
    return ok;
  }
  bool Real(int index, double* number) const override {
    if (!InRange(index) || PQgetisnull(r_, row_, index)) return false;
    const int type = PgMetaType(oids_[index]);
    if (type == QMetaType::LongLong || type == QMetaType::Int) {
      qint64 whole = 0;
      if (!Integer(index, &whole)) return false;
      *number = static_cast<double>(whole);
      return true;
    }
    if (type != QMetaType::Double) return false;
    // As PgValue reads it, without the QVariant.
    *number = PgReal(PQgetvalue(r_, row_, index), PQgetlength(r_, row_, index));
    return true;
  }
  bool DateTime(int index, QDateTime* date) const override {
    // A timestamp in its plain form, read as PgValue and Normalise read it.
    if (!InRange(index) || PQgetisnull(r_, row_, index) || oids_[index] != kPgTimestamp)
      return false;
    const char* text = PQgetvalue(r_, row_, index);
    if (PQgetlength(r_, row_, index) != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
      return false;
    const QDate d(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
    const QTime t(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2));
    if (!d.isValid() || !t.isValid()) return false;
    *date = regional::MakeDateTime(d, t);
    return true;
  }

 private:
  bool InRange(int index) const { return index >= 0 && index < fields_.size(); }

  PGresult* r_;
  const QList<FieldInfo>& fields_;
  const QList<unsigned>& oids_;
  int row_ = 0;
};

}  // namespace

PGconn* PgDirect::HandleOf(const QVariant& driverHandle) {
  // The type is named after libpq's struct.
  if (qstrcmp(driverHandle.typeName(), "pg_conn*") != 0 &&
      qstrcmp(driverHandle.typeName(), "PGconn*") != 0)
    return nullptr;
  return *static_cast<PGconn* const*>(driverHandle.constData());
}

bool PgDirect::Lost(PGconn* conn) { return !conn || PQstatus(conn) == CONNECTION_BAD; }

PGconn* PgDirect::Session(PGconn* conn) {
  if (conn != nullptr && conn != conn_) {  // opened again: its statements went with the old one
    Forget();
    conn_ = conn;
  }
  return conn;
}

Status PgDirect::Failure(PGconn* conn, PGresult* r) const {
  const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  return FromSqlError(
      QSqlError(QStringLiteral("Unable to execute statement"),
                message.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : message,
                QSqlError::StatementError, state),
      kDriver, secrets_);
}

Status PgDirect::Run(PGconn* conn, const Prepared* p, int count, const char* const* values,
                     qint64* rowsAffected) const {
  PGresult* r = PQexecPrepared(conn, p->name.constData(), count, values, nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
    return Failure(conn, r);
  if (rowsAffected) *rowsAffected = QByteArray(PQcmdTuples(r)).toLongLong();
  PQclear(r);
  return Status::Ok();
}

PgDirect::Outcome PgDirect::Prepare(Cache* cache, PGconn* conn, const QString& sql,
                                    const char* prefix, qsizetype values, bool describe,
                                    const Prepared** prepared, Status* status) {
  auto it = cache->constFind(sql);
  if (it == cache->cend()) {
    Prepared p;
    const QString text = PgMarks(sql, &p.marks);
    if (p.marks != values) return Outcome::kNotHere;
    p.name = prefix + QByteArray::number(++prepared_);
    PGresult* r = PQprepare(conn, p.name.constData(), text.toUtf8().constData(), p.marks, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      *status = Failure(conn, r);
      return Outcome::kFailed;
    }
    PQclear(r);
    if (describe) {
      r = PQdescribePrepared(conn, p.name.constData());
      if (PQresultStatus(r) != PGRES_COMMAND_OK) {
        *status = Failure(conn, r);
        return Outcome::kFailed;
      }
      p.native = true;
      for (int i = 0; i < PQnfields(r); ++i) {
        const unsigned oid = PQftype(r, i);
        p.native = p.native && ReadOnLibpq(oid);
        FieldInfo info{QString::fromUtf8(PQfname(r, i)),
                       FromPgType(static_cast<int>(oid), PgMetaType(oid)), 0};
        // Names written without quotes come back in lower case.
        if (info.name == info.name.toLower()) info.name = NameAsWritten(info.name, sql);
        // A declared length comes as the type modifier of the column.
        if (IsText(info.type) && PQfsize(r, i) == -1 && PQfmod(r, i) >= 4)
          info.definedSize = PQfmod(r, i) - 4;
        p.fields.append(info);
        p.oids.append(oid);
      }
      PQclear(r);
    }
    it = cache->insert(sql, p);
  }
  *prepared = &it.value();
  return Outcome::kReady;
}

bool PgDirect::ExecuteEach(PGconn* conn, const QString& sql, const QVariantList& values,
                           Status* status) {
  if (conn == nullptr || !PgBindable(values, false)) return false;
  conn = Session(conn);
  const Prepared* p = nullptr;
  switch (Prepare(&statements_, conn, sql, "p_each_", 1, false, &p, status)) {
    case Outcome::kNotHere: return false;
    case Outcome::kFailed: return true;
    case Outcome::kReady: break;
  }
  if (p->marks != 1) return false;  // prepared by Execute with more values
  for (const QVariant& v : values) {
    const QByteArray param = v.toString().toUtf8();
    const char* value = param.constData();
    PGresult* r = PQexecPrepared(conn, p->name.constData(), 1, &value, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
      *status = Failure(conn, r);
      return true;
    }
    PQclear(r);
  }
  *status = Status::Ok();
  return true;
}

bool PgDirect::ExecuteForKeys(PGconn* conn, const QString& head, const QList<qint64>& keys,
                              Status* status) {
  conn = Session(conn);
  if (conn == nullptr) return false;
  const Prepared* p = nullptr;
  // The array's type is spelled so that the server never has to guess it.
  switch (Prepare(&statements_, conn, head + QStringLiteral(" = ANY(?::bigint[])"), "vyk6_keys_", 1,
                  false, &p, status)) {
    case Outcome::kNotHere: return false;
    case Outcome::kFailed: return true;
    case Outcome::kReady: break;
  }
  // "{1,2,...}", each key written in place.
  std::string array(static_cast<size_t>(keys.size()) * 21 + 3, '\0');
  char* at = array.data();
  *at++ = '{';
  for (qsizetype i = 0; i < keys.size(); ++i) {
    if (i > 0) *at++ = ',';
    at = std::to_chars(at, at + 20, keys[i]).ptr;
  }
  *at++ = '}';
  *at = '\0';
  const char* value = array.c_str();
  PGresult* r = PQexecPrepared(conn, p->name.constData(), 1, &value, nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK) {
    *status = Failure(conn, r);
    return true;
  }
  PQclear(r);
  *status = Status::Ok();
  return true;
}

bool PgDirect::Execute(PGconn* conn, const QString& sql, const QVariantList& bound,
                       qint64* rowsAffected, Status* status) {
  conn = Session(conn);
  if (conn == nullptr || !PgBindable(bound, true)) return false;
  const Prepared* p = nullptr;
  switch (Prepare(&statements_, conn, sql, "vyk6_kept_", bound.size(), false, &p, status)) {
    case Outcome::kNotHere: return false;
    case Outcome::kFailed: return true;
    case Outcome::kReady: break;
  }
  QVarLengthArray<QByteArray, 160> texts(bound.size());
  QVarLengthArray<const char*, 160> values(bound.size());
  std::string digits;
  PgParameters(bound, &texts, &values, &digits);
  *status = Run(conn, p, static_cast<int>(bound.size()), values.constData(), rowsAffected);
  return true;
}

bool PgDirect::ExecuteBound(PGconn* conn, const QString& sql, const BoundValues& row,
                            qint64* rowsAffected, Status* status) {
  conn = Session(conn);
  if (conn == nullptr) return false;
  for (const BoundValue& v : row)
    if (v.kind == BoundValue::Kind::kOther && !PgBindable({v.other}, true)) return false;
  const Prepared* p = nullptr;
  const auto marks = static_cast<qsizetype>(row.size());
  switch (Prepare(&statements_, conn, sql, "vyk6_kept_", marks, false, &p, status)) {
    case Outcome::kNotHere: return false;
    case Outcome::kFailed: return true;
    case Outcome::kReady: break;
  }
  // The texts as they stand; any other value as Execute passes it.
  QVarLengthArray<QByteArray, 160> texts(marks);
  QVarLengthArray<const char*, 160> values(marks);
  for (qsizetype i = 0; i < marks; ++i) {
    const BoundValue& v = row[static_cast<size_t>(i)];
    switch (v.kind) {
      case BoundValue::Kind::kNull: values[i] = nullptr; continue;
      case BoundValue::Kind::kText: values[i] = v.text.c_str(); continue;
      case BoundValue::Kind::kInteger: texts[i] = QByteArray::number(v.integer); break;
      case BoundValue::Kind::kReal: texts[i] = QVariant(v.real).toString().toUtf8(); break;
      case BoundValue::Kind::kOther: {
        QVarLengthArray<QByteArray, 1> one(1);
        QVarLengthArray<const char*, 1> pointer(1);
        std::string digits;
        PgParameters(QVariantList{v.other}, &one, &pointer, &digits);
        if (pointer[0] != nullptr && one[0].isNull()) one[0] = QByteArray(pointer[0]);
        if (pointer[0] == nullptr) {
          values[i] = nullptr;
          continue;
        }
        texts[i] = one[0];
        break;
      }
    }
    values[i] = texts[i].constData();
  }
  *status = Run(conn, p, static_cast<int>(marks), values.constData(), rowsAffected);
  return true;
}

bool PgDirect::Query(PGconn* conn, const QString& sql, const QVariantList& bound, PGresult** result,
                     const Prepared** prepared, Status* status) {
  *result = nullptr;
  conn = Session(conn);
  if (conn == nullptr || !PgBindable(bound, true)) return false;
  const Prepared* p = nullptr;
  switch (Prepare(&reads_, conn, sql, "vyk6_read_", bound.size(), true, &p, status)) {
    case Outcome::kNotHere: return false;
    case Outcome::kFailed: return true;
    case Outcome::kReady: break;
  }
  if (!p->native) return false;
  QVarLengthArray<QByteArray, 200> texts(bound.size());
  QVarLengthArray<const char*, 200> values(bound.size());
  std::string digits;
  PgParameters(bound, &texts, &values, &digits);
  PGresult* r = PQexecPrepared(conn, p->name.constData(), static_cast<int>(bound.size()),
                               values.constData(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    *status = Failure(conn, r);
    return true;
  }
  *result = r;
  *prepared = p;
  *status = Status::Ok();
  return true;
}

bool PgDirect::ReadRows(PGconn* conn, const QString& sql, const QVariantList& bound,
                        RowReader& reader, Status* status) {
  PGresult* r = nullptr;
  const Prepared* p = nullptr;
  if (!Query(conn, sql, bound, &r, &p, status)) return false;
  if (r == nullptr) return true;
  // The fields and types outlive the call: the statement stays prepared.
  const QList<FieldInfo> fields = p->fields;
  const QList<unsigned> oids = p->oids;
  reader.Fields(fields);
  ResultCursor row(r, fields, oids);
  for (int i = 0, rows = PQntuples(r); i < rows; ++i) {
    row.At(i);
    reader.Row(row);
  }
  PQclear(r);
  return true;
}

namespace {

// A libpq result held whole, its rows read by place.
class HeldResult final : public HeldRows {
 public:
  HeldResult(PGresult* r, QList<FieldInfo> fields, QList<unsigned> oids)
      : r_(r), fields_(std::move(fields)), oids_(std::move(oids)), cursor_(r, fields_, oids_) {}
  ~HeldResult() override { PQclear(r_); }
  HeldResult(const HeldResult&) = delete;
  HeldResult& operator=(const HeldResult&) = delete;

  qsizetype size() const override { return PQntuples(r_); }
  const QList<FieldInfo>& Fields() const override { return fields_; }
  const RowCursor& At(qsizetype row) override {
    cursor_.At(static_cast<int>(row));
    return cursor_;
  }

 private:
  PGresult* r_;
  const QList<FieldInfo> fields_;
  const QList<unsigned> oids_;
  ResultCursor cursor_;
};

}  // namespace

bool PgDirect::ReadHeld(PGconn* conn, const QString& sql, const QVariantList& bound,
                        std::unique_ptr<HeldRows>* rows, Status* status) {
  PGresult* r = nullptr;
  const Prepared* p = nullptr;
  if (!Query(conn, sql, bound, &r, &p, status)) return false;
  if (r != nullptr) *rows = std::make_unique<HeldResult>(r, p->fields, p->oids);
  return true;
}

bool PgDirect::Read(PGconn* conn, const QString& sql, RecordSet& rs, const QVariantList& bound,
                    Status* status) {
  // The rows read as ReadRows reads them, each value as its cursor makes it.
  struct Cells final : RowReader {
    QList<FieldInfo> fields;
    QList<QVariant> cells;
    void Fields(const QList<FieldInfo>& f) override { fields = f; }
    void Row(const RowCursor& row) override {
      for (int c = 0; c < row.FieldCount(); ++c) cells.append(row.Value(c));
    }
  } reader;
  if (!ReadRows(conn, sql, bound, reader, status)) return false;
  if (status->ok()) RecordSetFill::Fill(rs, std::move(reader.fields), std::move(reader.cells));
  return true;
}

}  // namespace vyk6::qtsql
