// Statements run straight on the libpq connection of an open QPSQL
// connection, on statements prepared once per connection, giving what Qt
// SQL's driver gives: one statement for many values, and the statements
// kept for a run (writes, and reads whose columns are all of types read
// here). Each call says when it cannot run a statement as Qt SQL would; the
// connection then runs it on the Qt SQL path.
//
// The connection (QtConnection.cpp) owns one of these and hands each call
// the libpq handle its Qt SQL driver holds; it Forget()s the statements
// whenever it opens or closes. It never calls back into the connection.
#pragma once

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "Vyk6Lib/Database.h"

typedef struct pg_conn PGconn;      // NOLINT(modernize-use-using): as libpq declares it
typedef struct pg_result PGresult;  // NOLINT(modernize-use-using)

namespace vyk6::qtsql {

class PgDirect {
 public:
  // The libpq handle a QPSQL driver's handle (QSqlDriver::handle) holds;
  // null when it holds none.
  static PGconn* HandleOf(const QVariant& driverHandle);
  // Whether `conn` is gone: null, or lost (the server went away, or the
  // network).
  static bool Lost(PGconn* conn);

  // The texts masked in the errors (the connection string's passwords).
  void SetSecrets(const QStringList& secrets) { secrets_ = secrets; }
  // Forgets the statements prepared and the handle they belong to.
  void Forget() {
    conn_ = nullptr;
    statements_.clear();
    reads_.clear();
  }

  // Runs `sql` (one ? placeholder) once per value on `conn`: one round trip
  // per value, no statement text built. False, with nothing run, where the
  // Qt SQL path must run it (no handle, another placeholder count, a value
  // that is not a whole number or a text); otherwise *status says how it
  // went.
  bool ExecuteEach(PGconn* conn, const QString& sql, const QVariantList& values, Status* status);
  // Runs `head` followed by "= ANY($1)" on `conn`, the keys bound as one
  // array of 64-bit integers: one statement, one round trip, for any number
  // of keys. False, with nothing run, without a handle; otherwise *status
  // says how it went.
  bool ExecuteForKeys(PGconn* conn, const QString& head, const QList<qint64>& keys, Status* status);
  // Runs `sql` with `bound` on `conn`. False, with nothing run, where the
  // Qt SQL path must run it (no handle, a mark count other than the
  // values', a value that is not Null, a number or a text); otherwise
  // *status says how it went.
  bool Execute(PGconn* conn, const QString& sql, const QVariantList& bound, qint64* rowsAffected,
               Status* status);
  // Execute of values in their bound forms, a text's UTF-8 bytes passed as
  // they are.
  bool ExecuteBound(PGconn* conn, const QString& sql, const BoundValues& row, qint64* rowsAffected,
                    Status* status);
  // Reads `sql` with `bound` on `conn` into `rs`, converting each value as
  // the Qt SQL driver does. False, with nothing run, as Execute, and also
  // for a column of a type read only there; otherwise *status says how it
  // went.
  bool Read(PGconn* conn, const QString& sql, RecordSet& rs, const QVariantList& bound,
            Status* status);
  // As Read, each row handed to `reader` with its values taken straight from
  // the result.
  bool ReadRows(PGconn* conn, const QString& sql, const QVariantList& bound, RowReader& reader,
                Status* status);
  // As ReadRows, the result held in *rows to be read by place.
  bool ReadHeld(PGconn* conn, const QString& sql, const QVariantList& bound,
                std::unique_ptr<HeldRows>* rows, Status* status);

 private:
  // Runs read `sql` with `bound`, as ReadRows: false where it is not run
  // here; else *result holds its rows (null, *status saying why, when it
  // failed) and *prepared its statement.
  struct Prepared;
  bool Query(PGconn* conn, const QString& sql, const QVariantList& bound, PGresult** result,
             const Prepared** prepared, Status* status);

  // A statement prepared on conn_, by its text.
  struct Prepared {
    QByteArray name;
    int marks = 0;  // its ? marks, numbered $1, $2...
    // Described (for reading): every column of a type read here, and the
    // result's columns.
    bool native = false;
    QList<FieldInfo> fields;
    QList<unsigned> oids;
  };
  using Cache = QHash<QString, Prepared>;
  enum class Outcome { kNotHere, kFailed, kReady };
  // `conn`, the statements prepared on an earlier handle forgotten.
  PGconn* Session(PGconn* conn);
  // The statement of `sql` in `cache`, prepared on `conn` (and with
  // `describe`, described) under a name that begins with `prefix` when it
  // is not there yet. kNotHere, with nothing prepared, when its ? marks are
  // not `values`; kFailed with *status set when the server refuses it.
  Outcome Prepare(Cache* cache, PGconn* conn, const QString& sql, const char* prefix,
                  qsizetype values, bool describe, const Prepared** prepared, Status* status);
  // The failure of a libpq result, worded as Qt SQL words it; frees `r`.
  Status Failure(PGconn* conn, PGresult* r) const;
  // Runs the writing statement `p` with its parameters' texts `values`
  // (null for a Null): how it went, and the rows it changed.
  Status Run(PGconn* conn, const Prepared* p, int count, const char* const* values,
             qint64* rowsAffected) const;

  QStringList secrets_;
  // The connection the statements belong to. Compared by address: this
  // leans on the QPSQL driver keeping one libpq connection for as long as
  // it stays open (it never connects again by itself), and on the
  // connection Forget()ting the statements whenever it opens or closes, so
  // a new handle at a freed one's address never finds the old statements.
  // Pinned, against a server restarted under a run, by
  // ServerStaging.ALostConnectionIsOpenedAgainOnRetry and
  // ServerStaging.RetriesOutlastAServerRestart.
  PGconn* conn_ = nullptr;
  // Statements prepared for writing and for reading, by text (keyed by
  // value); one text may be prepared in both.
  Cache statements_;
  Cache reads_;
  int prepared_ = 0;  // statements prepared so far, numbering their names
};

}  // namespace vyk6::qtsql
