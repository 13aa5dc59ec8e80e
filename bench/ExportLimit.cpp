// The fair limit of the business-to-staging runs on SQLite: a run's work
// written the bare-C way.
//
// The run's own source statement (and, for the orders, the statement that
// reads their movements beside them; for the drivers, the look-up of each
// driver's transport company) is prepared once and every row stepped. Each
// staging row is computed from its business row by the engine's rules (the
// entities' *StagingFromBusiness and StagingColumns): the same columns
// read, the same fallbacks, trims and cuts (in characters, counted as the
// engine's UTF-16 texts count them), the same date texts, numbers bound as
// SQLite then stores them, an order's movements "compartment=quantity;..."
// made into its items with the same checks, and a row the engine refuses
// stops the program (exit 3). Texts stay the UTF-8 bytes SQLite hands out:
// a value is the bytes of its column, trimmed or cut where the rules say,
// bound where they lie (they stay in place until the source statement
// steps again, after the row is written); only a real read as text, a
// number or date written as text, a text with a NUL (made a blank), and
// the values of rows stepped past before the row is written (a driver's
// carrier from its look-up, an order's products from its movements) get
// room of their own, kept from row to row. What the engine does beyond the
// staging row (naming each row for its boxes, publishing VkNit, the host's
// progress) is not done; where the engine would read a value its long way
// (a date in another form, a character outside the BMP cut in two, an
// order's movements read by its own statement) this program stops
// (exit 3), and a text that is not valid UTF-8 is bound as it is stored,
// where the engine binds what SQLite's own conversion makes of it.
//
// The INSERT is the engine's own (its column list), prepared once: the
// columns whose value is the same on every row (literals, and values made
// from the settings alone) are bound once, before the first row, and each
// row binds its varying columns alone; a literal a varying column takes
// again (an unused compartment group's) is not bound again. Each row is
// its own transaction (autocommit) or, in batches, BEGIN IMMEDIATE before a
// batch's first row and COMMIT after its last and at the end, as the
// engine's SetExportBatch; the staging database in WAL with synchronous
// NORMAL and both databases with a busy timeout of 10 s, as the engine's
// connections open them (the business database read-only), and without
// SQLite's connection mutex (SQLITE_OPEN_NOMUTEX), as Qt SQL opens them.
#include "bench/ExportLimit.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include <strings.h>

#include "bench/BareSqlite.h"
#include "bench/BareText.h"

namespace bench {

namespace {

// ------------------------------------------------------------ texts

// A blank text is "0" (the engine's OrZero).
Str OrZero(Str s) { return IsBlank(s) ? Str{"0", 1} : s; }

// The first `units` UTF-16 units, as Left, but a text of no more bytes
// than that is whole, uncounted.
Str Cut(Str s, int units) { return s.n <= units ? s : Left(s, units); }

// A text with its NUL characters made blanks, in `room`: what the engine
// binds for a text that holds one (none is bound).
Str WithoutNul(Str s, std::string* room) {
  if (s.n == 0 || std::memchr(s.p, 0, static_cast<size_t>(s.n)) == nullptr) return s;
  room->assign(s.p, static_cast<size_t>(s.n));
  std::replace(room->begin(), room->end(), '\0', ' ');
  return StrOf(*room);
}

// The engine's sql::Text: the text trimmed (maximum <= 0) or trimmed and cut
// to `maximum` characters, a NUL made a blank (in `room`).
Str Text(Str s, int maximum, std::string* room) {
  Str v = Trim(s);
  if (maximum > 0) v = Cut(v, maximum);
  return WithoutNul(v, room);
}

// ------------------------------------------------------------ numbers

// A real's text as the engine writes it (RealToText), into `to` (64
// bytes); one that is not finite is beyond this program.
int RealText(double v, char* to) {
  if (!std::isfinite(v)) Fail("a real that is not finite read as text");
  return RealTextOf(v, to);
}

// ------------------------------------------------------------ dates

// A date as the engine binds it (sql::DateValue): yyyymmdd, with
// " hh:mm:ss" when `time`, into `to` (17 bytes); its length.
int DateText(const DayTime& d, bool time, char* to) {
  if (d.year < 1 || d.year > 9999) Fail("a year the engine writes its own way");
  PutTwo(to, d.year / 100);
  PutTwo(to + 2, d.year % 100);
  PutTwo(to + 4, d.month);
  PutTwo(to + 6, d.day);
  if (!time) return 8;
  to[8] = ' ';
  PutTwo(to + 9, d.hour);
  to[11] = ':';
  PutTwo(to + 12, d.minute);
  to[14] = ':';
  PutTwo(to + 15, d.second);
  return 17;
}
// With its time when it has one (sql::DayTextValue).
int DayText(const DayTime& d, char* to) {
  return DateText(d, d.hour != 0 || d.minute != 0 || d.second != 0, to);
}

// The day before (QDateTime::addDays(-1)).
SettingDate DayBefore(SettingDate d) {
  if (!d.valid) return d;
  DayTime& t = d.day;
  if (--t.day == 0) {
    if (--t.month == 0) {
      t.month = 12;
      --t.year;
    }
    t.day = DaysIn(t.year, t.month);
  }
  return d;
}

// The present moment as the engine binds it (sql::NowValue, TodayValue):
// yyyymmdd hh:mm:ss and yyyymmdd of the local time, made again when the
// second changes.
class Clock {
 public:
  void Read() {
    const time_t now = std::time(nullptr);
    if (now == at_) return;
    tm local{};
    localtime_r(&now, &local);
    const DayTime d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec};
    DateText(d, true, now_);
    DateText(d, false, today_);
    at_ = now;
  }
  Str Now() const { return {now_, 17}; }
  Str Today() const { return {today_, 8}; }

 private:
  time_t at_ = -1;
  char now_[17] = {};
  char today_[8] = {};
};

// ------------------------------------------------------------ the settings

struct Settings {
  explicit Settings(const LimitJob& job) : all(job) {
    fecha = Date("VkFecha");
    fechaVence = Date("VkFechaVence");
    enviarNitEmp = Get("VkEnviarNitEmp") == "1";
  }
  const std::string& Get(const char* name) const {
    const auto it = all.find(name);
    if (it == all.end()) Fail("no setting %s in the job", name);
    return it->second;
  }
  // A date setting; a text that is no yyyymmdd stops the program.
  SettingDate Date(const char* name) const {
    const std::string& text = Get(name);
    const SettingDate d = DateSetting(text);
    if (!text.empty() && !d.valid) Fail("the date setting «%s» is no yyyymmdd", text.c_str());
    return d;
  }
  Str operator[](const char* name) const { return StrOf(Get(name)); }

  const LimitJob& all;
  SettingDate fecha, fechaVence;
  bool enviarNitEmp = false;
};

// ------------------------------------------------------------ statements

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, &tail) != SQLITE_OK)
    Fail("cannot prepare %.200s: %s", sql.c_str(), sqlite3_errmsg(db));
  while (tail != nullptr && *tail == ' ') ++tail;
  if (st == nullptr || (tail != nullptr && *tail != 0))
    Fail("not one statement: %.200s", sql.c_str());
  return st;
}

// How the engine reads a column by its declared type (FromDeclaredType):
// dates are read as dates (a text that reads as one made a date), Booleans
// as Booleans, any other as it is stored.
enum class Declared { kPlain, kDate, kBoolean };
Declared DeclaredOf(const char* declared) {
  if (declared == nullptr) return Declared::kPlain;
  std::string d;
  for (const char* p = declared; *p; ++p)
    d += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  d.erase(0, d.find_first_not_of(" \t\n\r"));
  const auto starts = [&](std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
      if (d.compare(0, std::strlen(p), p) == 0) return true;
    return false;
  };
  if (starts({"NVARCHAR", "NATIONAL", "VARCHAR", "CHARACTER VARYING", "NCHAR", "CHAR", "NTEXT",
              "TEXT", "CLOB", "BIGINT", "SMALLINT", "TINYINT", "INT"}))
    return Declared::kPlain;
  if (starts({"BIT", "BOOL"})) return Declared::kBoolean;
  if (starts({"REAL", "FLOAT", "DOUBLE", "MONEY", "SMALLMONEY", "DECIMAL", "NUMERIC"}))
    return Declared::kPlain;
  if (starts({"DATETIME", "TIMESTAMP", "SMALLDATETIME", "DATE", "TIME"})) return Declared::kDate;
  return Declared::kPlain;
}

// A statement on the business database and the values of its current row
// as the engine's rows read them (rows::Text, TextOrEmpty, Number, Date).
class Source {
 public:
  Source(sqlite3* db, const std::string& sql) : st_(Prepare(db, sql)), db_(db) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  sqlite3_stmt* st() const { return st_; }
  // The place of column `name` (letters in any case), as the engine finds
  // it; `date`: the rules read it as a date, else as a text or a number.
  int Column(const char* name, bool date = false) const {
    for (int i = 0; i < sqlite3_column_count(st_); ++i) {
      if (strcasecmp(sqlite3_column_name(st_, i), name) != 0) continue;
      const Declared d = DeclaredOf(sqlite3_column_decltype(st_, i));
      if (date && d != Declared::kDate) Fail("column %s is not declared a date", name);
      if (!date && d != Declared::kPlain)
        Fail("column %s is declared a date or a Boolean, and read as a text", name);
      return i;
    }
    Fail("the statement has no column %s", name);
  }
  // The next row; false at the end.
  bool Step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("reading the source: %s", sqlite3_errmsg(db_));
    return false;
  }
  void Reset() { sqlite3_reset(st_); }

  int Type(int c) const { return sqlite3_column_type(st_, c); }
  bool IsNull(int c) const { return Type(c) == SQLITE_NULL; }
  // As text; a Null is the empty text. A real's text is written into
  // `room` (64 bytes).
  Str TextOrEmpty(int c, char* room) const {
    switch (Type(c)) {
      case SQLITE_NULL: return {};
      case SQLITE_FLOAT: return {room, RealText(sqlite3_column_double(st_, c), room)};
      case SQLITE_BLOB: Fail("a blob read as text");
      default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        if (p == nullptr) Fail("out of memory");
        return {p, sqlite3_column_bytes(st_, c)};
      }
    }
  }
  // As text; a Null refuses the row.
  Str Text(int c, char* room, const char* column) const {
    if (IsNull(c)) Fail("Null in column %s", column);
    return TextOrEmpty(c, room);
  }
  double Number(int c, const char* column) const {
    switch (Type(c)) {
      case SQLITE_NULL: Fail("Null in column %s", column);
      case SQLITE_INTEGER: return static_cast<double>(sqlite3_column_int64(st_, c));
      case SQLITE_FLOAT: return sqlite3_column_double(st_, c);
      default: {
        char room[64];
        double v = 0;
        if (!TextToReal(TextOrEmpty(c, room), &v, OddNumber::kStop))
          Fail("column %s: no number", column);
        return v;
      }
    }
  }
  // A date column's value as the engine reads it: true, with the date,
  // when it is one; false for a Null and a text that is no date.
  bool Date(int c, DayTime* d) const {
    switch (Type(c)) {
      case SQLITE_NULL: return false;
      case SQLITE_FLOAT:
      case SQLITE_BLOB: Fail("a date column holds a real or a blob");
      default: {
        char room[64];
        return ReadDate(TextOrEmpty(c, room), d);
      }
    }
  }

 private:
  Statement st_;
  sqlite3* db_;
};

// The run's INSERT, the engine's own, with the value of each of its
// columns: constants bound once, varying columns bound row by row.
class Insert {
 public:
  Insert(sqlite3* db, const std::string& sql) : st_(Prepare(db, sql)), db_(db) {
    const size_t open = sql.find('('), close = sql.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
      Fail("no column list in %.200s", sql.c_str());
    std::string name;
    for (size_t i = open + 1; i <= close; ++i) {
      if (sql[i] == ',' || i == close) {
        const size_t from = name.find_first_not_of(' ');
        const size_t to = name.find_last_not_of(' ');
        if (from == std::string::npos) Fail("an empty column name in the INSERT");
        columns_.push_back(name.substr(from, to - from + 1));
        name.clear();
      } else {
        name += sql[i];
      }
    }
    if (static_cast<int>(columns_.size()) != sqlite3_bind_parameter_count(st_))
      Fail("the INSERT has %zu columns and %d marks", columns_.size(),
           sqlite3_bind_parameter_count(st_));
    for (size_t i = 0; i < columns_.size(); ++i) marks_[columns_[i]] = static_cast<int>(i) + 1;
    given_.assign(columns_.size() + 1, false);
    held_.assign(columns_.size() + 1, nullptr);
  }
  Insert(const Insert&) = delete;
  Insert& operator=(const Insert&) = delete;

  // The mark of `column`; each column of the list is given its value once.
  int Var(const char* column) {
    const auto it = marks_.find(column);
    if (it == marks_.end()) Fail("the engine's INSERT has no column %s", column);
    if (given_[static_cast<size_t>(it->second)]) Fail("column %s given twice", column);
    given_[static_cast<size_t>(it->second)] = true;
    return it->second;
  }
  // Every column has its value.
  void Check() const {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (!given_[i + 1]) Fail("no rule for the engine's column %s", columns_[i].c_str());
  }

  // Constants, bound once.
  void Const(const char* column, Str text) {
    owned_.emplace_back(text.p, static_cast<size_t>(text.n));
    BindText(Var(column), StrOf(owned_.back()));
  }
  void Const(std::initializer_list<const char*> columns, Str text) {
    for (const char* c : columns) Const(c, text);
  }
  void Empty(std::initializer_list<const char*> columns) { Const(columns, Str{}); }
  void Int(std::initializer_list<const char*> columns, long long v) {
    for (const char* c : columns) BindInt(Var(c), v);
  }
  void Null(std::initializer_list<const char*> columns) {
    for (const char* c : columns) BindNull(Var(c));
  }
  void Date(std::initializer_list<const char*> columns, const SettingDate& d) {
    for (const char* c : columns) {
      if (!d.valid) {
        BindNull(Var(c));
        continue;
      }
      char text[17];
      Const(c, {text, DateText(d.day, false, text)});
    }
  }

  // Varying values.
  void BindText(int mark, Str v) {
    Check(sqlite3_bind_text(st_, mark, v.p, v.n, SQLITE_STATIC));
    held_[static_cast<size_t>(mark)] = nullptr;
  }
  // A literal (static text): left bound when the mark holds it already.
  void BindLiteral(int mark, const char* literal) {
    if (held_[static_cast<size_t>(mark)] == literal) return;
    Check(sqlite3_bind_text(st_, mark, literal, static_cast<int>(std::strlen(literal)),
                            SQLITE_STATIC));
    held_[static_cast<size_t>(mark)] = literal;
  }
  void BindInt(int mark, long long v) {
    Check(sqlite3_bind_int64(st_, mark, v));
    held_[static_cast<size_t>(mark)] = nullptr;
  }
  void BindNull(int mark) {
    Check(sqlite3_bind_null(st_, mark));
    held_[static_cast<size_t>(mark)] = nullptr;
  }
  // A number as the engine binds it (sql::RealValue): a whole number below
  // 1E+15 as an integer, any other as the real itself.
  void BindNumber(int mark, double v) {
    if (!std::isfinite(v)) Fail("a number that is not finite");
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
      BindInt(mark, static_cast<long long>(v));
    else
      Check(sqlite3_bind_double(st_, mark, v));
    held_[static_cast<size_t>(mark)] = nullptr;
  }

  // Writes the row.
  void Run() {
    if (sqlite3_step(st_) != SQLITE_DONE) Fail("the INSERT failed: %s", sqlite3_errmsg(db_));
    sqlite3_reset(st_);
  }

 private:
  void Check(int rc) const {
    if (rc != SQLITE_OK) Fail("binding failed: %s", sqlite3_errmsg(db_));
  }

  Statement st_;
  sqlite3* db_;
  std::vector<std::string> columns_;
  std::unordered_map<std::string, int> marks_;
  std::vector<bool> given_;        // by mark
  std::vector<const char*> held_;  // the literal each mark holds, by mark
  std::deque<std::string> owned_;  // the constants' texts, in place
};

// ------------------------------------------------------------ the runs

// A run: its source statement, its INSERT and the rules of its rows.
class Run {
 public:
  virtual ~Run() = default;
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  // Steps to the next source row; false at the end.
  bool Next() { return source_.Step(); }
  // Computes the staging row of the current source row and binds it.
  virtual void Build() = 0;
  // Writes it.
  void Write() { insert_.Run(); }

 protected:
  Run(sqlite3* business, sqlite3* staging, const Settings& s, const char* table)
      : s_(s),
        source_(business, s.Get((std::string(table) + ".source").c_str())),
        insert_(staging, s.Get((std::string(table) + ".insert").c_str())) {}

  // The action and StatusFlag 0 that close every staging row.
  void Action() {
    std::string room;
    insert_.Const("ActionType", Text(s_["VkAccion"], 0, &room));
    insert_.Int({"StatusFlag"}, 0);
  }
  // The columns that close a row of master data: the action, StatusFlag 0
  // and UpdateDate, its mark; every column checked to have its value.
  int CloseColumns() {
    Action();
    const int update = insert_.Var("UpdateDate");
    insert_.Check();
    return update;
  }
  // A column of the moment of writing (sql::NowValue).
  void PutNow(int mark) {
    clock_.Read();
    insert_.BindText(mark, clock_.Now());
  }
  // A varying text column bound with the engine's sql::Text.
  void PutText(int mark, Str v, int maximum, std::string* room) {
    insert_.BindText(mark, Text(v, maximum, room));
  }
  // A date read from a row, else the fallback (sql::DateOrValue).
  void PutDateOr(int mark, int column, const SettingDate& fallback, char* room) {
    DayTime d;
    if (source_.Date(column, &d))
      insert_.BindText(mark, {room, DayText(d, room)});
    else if (fallback.valid)
      insert_.BindText(mark, {room, DateText(fallback.day, false, room)});
    else
      insert_.BindNull(mark);
  }

  const Settings& s_;
  Source source_;
  Insert insert_;
  Clock clock_;
};

// Room for a value read from a row, and for the value bound.
struct Room {
  char read[64];
  std::string bound;
};

// ---- Account, Customer and Supplier

// What Account, Customer and Supplier share: a business row with its
// customer or its place, a number, a name, an address, a city, a phone, a
// contact and a date of entry. Build is the customers' and the suppliers'
// (Terceros); an account reads its own.
class PartyRun : public Run {
 protected:
  // The business columns, by name; `account` none but for an account.
  struct Names {
    const char* number;
    const char* name;
    const char* account;
    const char* address;
    const char* phone;
    const char* contact;
    const char* since;
  };
  static constexpr Names kTerceros = {"IdTercero", "RazonSocial", nullptr,     "Direccion",
                                      "Telefono",  "NomRepLeg",   "FecIngreso"};

  PartyRun(sqlite3* business, sqlite3* staging, const Settings& s, const char* table,
           const Names& names, bool cityRequired)
      : Run(business, staging, s, table),
        names_(names),
        cityRequired_(cityRequired),
        cNumber_(source_.Column(names.number)),
        cName_(source_.Column(names.name)),
        cAccount_(names.account != nullptr ? source_.Column(names.account) : -1),
        cAddress_(source_.Column(names.address)),
        cCity_(source_.Column("Localidad")),
        cPhone_(source_.Column(names.phone)),
        cContact_(source_.Column(names.contact)),
        cSince_(source_.Column(names.since, true)) {}

  // The columns from the name to the contact, by their names in the
  // staging table: the name in 50 and in 10 characters, the lines of the
  // name and the address's second line (empty), the address, the city,
  // the country (before the phone, or after it when `phoneFirst`), the
  // phone and the contact.
  void MarkNameToContact(const char* name, const char* shortName,
                         std::initializer_list<const char*> nameLines, const char* address,
                         const char* addressLine2, bool phoneFirst) {
    Insert& c = insert_;
    std::string room;
    mName_ = c.Var(name);
    mShort_ = c.Var(shortName);
    c.Empty(nameLines);
    mAddress_ = c.Var(address);
    c.Empty({addressLine2});
    mCity_ = c.Var("City");
    c.Empty({"State", "PostCode"});
    if (!phoneFirst) c.Const("Country", Text(s_["VkPais"], 2, &room));
    mPhone_ = c.Var("Phone");
    if (phoneFirst) c.Const("Country", Text(s_["VkPais"], 2, &room));
    c.Empty({"FaxGroup", "EmailGroup"});
    mContact_ = c.Var("ContactName");
  }
  // EffectiveDate, the settings' ExpirationDate, and no lockout.
  void MarkEffectiveToLockout() {
    mEffective_ = insert_.Var("EffectiveDate");
    insert_.Date({"ExpirationDate"}, s_.fechaVence);
    insert_.Int({"LockedOut"}, 0);
    insert_.Null({"LockoutDate"});
  }

  void Build() override {
    const Source& r = source_;
    const Str number = r.Text(cNumber_, rNumber_.read, names_.number);
    const Str name = r.Text(cName_, rName_.read, names_.name);
    const Str address = r.TextOrEmpty(cAddress_, rAddress_.read);
    const Str city = cityRequired_ ? r.Text(cCity_, rCity_.read, "Localidad")
                                   : r.TextOrEmpty(cCity_, rCity_.read);
    PutText(mNumber_, number, 10, &rNumber_.bound);
    PutName(name);
    PutText(mAddress_, address, 50, &rAddress_.bound);
    PutText(mCity_, city, 50, &rCity_.bound);
    PutPhoneToUpdate();
  }
  // The name in 50 and in 10 characters.
  void PutName(Str name) {
    PutText(mName_, name, 50, &rName_.bound);
    PutText(mShort_, name, 10, &rShort_);
  }
  // The phone, the contact, the date of entry (else the settings' date)
  // and the moment of writing.
  void PutPhoneToUpdate() {
    const Source& r = source_;
    PutText(mPhone_, r.TextOrEmpty(cPhone_, rPhone_.read), 20, &rPhone_.bound);
    PutText(mContact_, r.TextOrEmpty(cContact_, rContact_.read), 50, &rContact_.bound);
    PutDateOr(mEffective_, cSince_, s_.fecha, since_);
    PutNow(mUpdate_);
  }

  const Names names_;
  const bool cityRequired_;
  int cNumber_, cName_, cAccount_, cAddress_, cCity_, cPhone_, cContact_, cSince_;
  int mNumber_ = 0, mName_ = 0, mShort_ = 0, mAddress_ = 0, mCity_ = 0, mPhone_ = 0, mContact_ = 0,
      mEffective_ = 0, mUpdate_ = 0;
  Room rNumber_, rName_, rAddress_, rCity_, rPhone_, rContact_;
  std::string rShort_;
  char since_[17];
};

// Account: a business row of Agencias with its customer and place.
class AccountRun final : public PartyRun {
 public:
  AccountRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : PartyRun(
            business, staging, s, "Account",
            {"IdClie", "Agencia", "CodAgencia", "DirAgncia", "TelAgncia", "NomCont", "Fec_Ingreso"},
            false) {
    Insert& c = insert_;
    std::string room;
    c.Const("SupplierNumber", Text(s["VkProvedor"], 10, &room));
    mNumber_ = c.Var("CustomerNumber");
    mAccount_ = c.Var("AccountNumber");
    c.Const("AccountType", Text(s["VkTipoEstacion"], 0, &room));
    MarkNameToContact("AccountName", "ShortName", {"Name1", "Name2"}, "Address1", "Address2",
                      false);
    c.Empty({"DeliveryIns", "EquipmentIns"});
    c.Int({"CreditRisk"}, 0);
    MarkEffectiveToLockout();
    c.Empty({"LockoutReason", "UserDataLine1", "UserDataLine2", "UserDataLine3", "UserDataLine4",
             "UserDataLine5", "EmergencyPhone", "EmergencyContact"});
    c.Int({"FreightPaid"}, 0);
    c.Empty({"COTMajor", "COTMinor", "DestinationSPLCCode", "PONumber", "TaxCertificateNumber",
             "RefinerCode", "CreditStatus", "HostPONumber", "ContractNumber"});
    c.Int({"AdvanceShipNotice"}, 0);
    c.Empty({"ZoneId", "RetailSiteNumber"});
    c.Int({"DefaultTransacID"}, 0);
    c.Empty({"CreditID", "IRSH637", "FederalIDNumber"});
    c.Int({"CustomerPO"}, 1);
    c.Const("POReleaseNumber", StrOf("B"));
    c.Int({"NetQuantityBilling", "SpecialMessage", "PrintRegDoc", "IsConsignor"}, 0);
    c.Empty({"LastUpdateUser", "LastUpdateDate", "DirtyFlag", "PBLNumber", "HaulierTextNumber",
             "DispatchTextNumber", "VATNumber", "ISOLanguage", "VehicleAccountComp",
             "CompanyRegulatoryNumber"});
    c.Int({"InheritCustomerProducts"}, 1);
    c.Empty({"ULSDEPAID"});
    mUpdate_ = CloseColumns();
  }

  void Build() override {
    const Source& r = source_;
    const Str number = r.Text(cNumber_, rNumber_.read, names_.number);
    const Str name = r.Text(cName_, rName_.read, names_.name);
    const Str account = r.Text(cAccount_, rAccount_.read, names_.account);
    PutText(mNumber_, number, 10, &rNumber_.bound);
    PutText(mAccount_, account, 10, &rAccount_.bound);
    PutName(name);
    PutText(mAddress_, r.TextOrEmpty(cAddress_, rAddress_.read), 50, &rAddress_.bound);
    PutText(mCity_, r.TextOrEmpty(cCity_, rCity_.read), 50, &rCity_.bound);
    PutPhoneToUpdate();
  }

 private:
  int mAccount_;
  Room rAccount_;
};

// Customer: a business row of Terceros with its place.
class CustomerRun final : public PartyRun {
 public:
  CustomerRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : PartyRun(business, staging, s, "Customer", kTerceros, true) {
    Insert& c = insert_;
    std::string room;
    c.Const("SupplierNumber", Text(s["VkProvedor"], 10, &room));
    mNumber_ = c.Var("CustomerNumber");
    c.Const("CustomerType", StrOf("C"));
    MarkNameToContact("CustomerName", "ShortCustomerName",
                      {"CustomerNameLine1", "CustomerNameLine2"}, "AddressLine1", "AddressLine2",
                      false);
    MarkEffectiveToLockout();
    c.Empty({"LockoutReason", "UserDataLine1", "UserDataLine2", "UserDataLine3", "UserDataLine4",
             "UserDataLine5"});
    c.Int({"FreightPaid"}, 0);
    c.Empty({"COTMajor", "COTMinor", "TaxCertificateNumber", "RefinerCode", "CreditStatus",
             "EmergencyNumber", "EmergencyContact", "DestinationSPLCCode"});
    c.Int({"CreditRisk"}, 0);
    c.Empty({"CreditID", "IRSH637", "FederalIdNumber", "LastUpdateUser", "LastUpdateDate",
             "DirtyFlag", "VATNumber"});
    c.Const("ISOLanguage", Text(s["VkIsoLeng"], 8, &room));
    c.Empty({"CompanyRegNumber"});
    c.Int({"InheritSupProducts"}, 1);
    c.Int({"IsConsignor"}, 0);
    mUpdate_ = CloseColumns();
  }
};

// Supplier: a business row of Terceros with its place.
class SupplierRun final : public PartyRun {
 public:
  SupplierRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : PartyRun(business, staging, s, "Supplier", kTerceros, false) {
    Insert& c = insert_;
    std::string room;
    mNumber_ = c.Var("SupplierNumber");
    c.Const("SupplierType", Text(s["VkTipoProvee"], 0, &room));
    MarkNameToContact("SupplierName", "ShortSupplierName", {"SupplierName1", "SupplierName2"},
                      "Address1", "Address2", true);
    MarkEffectiveToLockout();
    c.Empty({"LockoutReason", "UserDataLine1", "UserDataLine2", "UserDataLine3", "UserDataLine4",
             "UserDataLine5", "EmergencyPhone", "EmergencyContact", "COTMajor", "COTMinor",
             "TaxCertificateNumber"});
    c.Int({"HostValidation"}, 0);
    c.Empty({"ContractNumber", "IRSH637", "FederalIdNumber", "LastUpdateUser", "LastUpdateDate",
             "DirtyFlag", "VATNumber"});
    c.Const("ISOLanguage", Text(s["VkIsoLeng"], 8, &room));
    c.Empty({"CompanyRegNumber"});
    c.Int({"InheritTnalProducts", "ISConsignor"}, 0);
    mUpdate_ = CloseColumns();
  }
};

// ---- Carrier and Driver

// Carrier: a transport company of Terceros. Its number is Codigo, else
// (blank or "0") IdTercero, cut to 10.
class CarrierRun final : public Run {
 public:
  CarrierRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : Run(business, staging, s, "Carrier"),
        cCode_(source_.Column("Codigo")),
        cId_(source_.Column("IdTercero")),
        cName_(source_.Column("RazonSocial")),
        cAddress_(source_.Column("Direccion")),
        cCity_(source_.Column("Localidad")),
        cPhone_(source_.Column("Telefono")) {
    Insert& c = insert_;
    std::string room;
    c.Const("TerminalID", Text(s["VkTerminal"], 10, &room));
    mNumber_ = c.Var("CarrierNumber");
    mName_ = c.Var("CarrierName");
    c.Int({"TrailerRequired", "TruckRequired"}, 0);
    c.Const("AccessFromTime", StrOf("0000"));
    c.Const("AccessToTime", StrOf("2359"));
    c.Const("AccessDays", StrOf("YYYYYYY"));
    // The one-letter settings, each with its fallback.
    const Str entry = Trim(s["CarEntryType"]);
    c.Const("EntryType", WithoutNul(Units(entry) == 1 ? entry : StrOf("D"), &room));
    const Str type = s["CarCarrierType"];
    c.Const("CarrierType", WithoutNul(Units(type) == 1 ? type : StrOf("T"), &room));
    c.Date({"InsuranceExpDate"}, s.fechaVence);
    c.Empty({"SCACCode"});
    c.Int({"LockedOut"}, 0);
    c.Null({"LockoutDate"});
    c.Empty({"LockoutReason", "CertificationNumber", "StateLicense", "StatePermit", "ICCPermit"});
    mAddress_ = c.Var("Address");
    mCity_ = c.Var("City");
    c.Empty({"State", "Zip"});
    mPhone_ = c.Var("Phone");
    c.Empty({"EPANumber", "FederalIdNumber"});
    c.Int({"LiabilityAmount", "HazardousExclusion"}, 0);
    c.Empty({"HostCarrierNumber"});
    c.Date({"VehicleLiabExpiration"}, s.fechaVence);
    c.Int({"VehicleLiabAmount"}, 0);
    c.Date({"ExcessLiabExpiration"}, s.fechaVence);
    c.Int({"ExcessLiabAmount"}, 0);
    c.Date({"WorkerCompExpiration"}, s.fechaVence);
    c.Int({"WorkerCompExpense", "HostLocked"}, 0);
    c.Null({"HostLockoutDate"});
    c.Empty({"HostLockoutReason"});
    const Str route = s["CarHostRouteCode"];
    c.Const("HostRouteCode", WithoutNul(Units(route) < 6 ? Trim(route) : Cut(route, 5), &room));
    c.Const("POReleaseNumberRequired", StrOf("N"));
    c.Date({"GeneralExpiration"}, s.fechaVence);
    c.Int({"GeneralAmount"}, 0);
    c.Empty({"AccessProfile"});
    c.Int({"MaxLoadAmount", "OwnConsumption", "EnableFullRedirect"}, 0);
    mUpdate_ = CloseColumns();
  }

  void Build() override {
    const Source& r = source_;
    Str number = r.Text(cCode_, rCode_, "Codigo");
    if (IsBlankOrZero(number)) number = r.Text(cId_, rId_, "IdTercero");
    number = Cut(number, 10);
    PutText(mNumber_, number, 10, &bNumber_);
    PutText(mName_, r.Text(cName_, rName_.read, "RazonSocial"), 50, &rName_.bound);
    PutText(mAddress_, r.TextOrEmpty(cAddress_, rAddress_.read), 50, &rAddress_.bound);
    PutText(mCity_, r.TextOrEmpty(cCity_, rCity_.read), 50, &rCity_.bound);
    PutText(mPhone_, r.TextOrEmpty(cPhone_, rPhone_.read), 20, &rPhone_.bound);
    PutNow(mUpdate_);
  }

 private:
  int cCode_, cId_, cName_, cAddress_, cCity_, cPhone_;
  int mNumber_, mName_, mAddress_, mCity_, mPhone_, mUpdate_;
  char rCode_[64], rId_[64];
  std::string bNumber_;
  Room rName_, rAddress_, rCity_, rPhone_;
};

// Driver: a driver of Terceros with TercCndtores. The carrier is the Codigo
// of the transport company NitEmpTrans names, looked up by its key, else
// NitEmpTrans; "0000003" for none; its first 7 characters when longer.
class DriverRun final : public Run {
 public:
  DriverRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : Run(business, staging, s, "Driver"),
        lookup_(business, s.Get("Driver.lookup")),
        cNumber_(source_.Column("IdTercero")),
        cName_(source_.Column("RazonSocial")),
        cCompany_(source_.Column("NitEmpTrans")),
        cCard_(source_.Column("NumTarjeta")),
        cLicence_(source_.Column("Licencia")),
        cExpiry_(source_.Column("VigLicencia", true)),
        cCode_(lookup_.Column("Codigo")),
        lastLoad_(DayBefore(s.fechaVence)) {
    if (sqlite3_bind_parameter_count(lookup_.st()) != 1) Fail("the look-up has not one mark");
    Insert& c = insert_;
    std::string room;
    const std::string terminal = Own(Text(s["VkTerminal"], 10, &room));
    c.Const("TerminalID", StrOf(terminal));
    mNumber_ = c.Var("DriverNumber");
    mName_ = c.Var("DriverName");
    mCard_ = c.Var("CardNumber");
    mSequence_ = c.Var("CardSequence");
    c.Const("IssueNumber", StrOf("01"));
    c.Const("IssueTerminal", StrOf(terminal));
    mLicence_ = c.Var("LicenseNumber");
    c.Const("Status", StrOf("A"));
    c.Const("TruckRequired", StrOf("0"));
    c.Const("TrailerRequired", StrOf("3"));
    c.Const("PINRequired", StrOf("N"));
    c.Const("PINCode", StrOf("0"));
    c.Const("AccessFrom", StrOf("0001"));
    c.Const("AccessTo", StrOf("2359"));
    c.Const("AccessDays", StrOf("YYYYYYY"));
    mCarrier_ = c.Var("CarrierNumber");
    c.Empty({"DefaultSupplier"});
    c.Const({"DefaultCustomer", "DefaultAccount", "DefaultDestination"}, StrOf("0"));
    c.Int({"TruckLoad"}, 1);
    c.Int({"RackControl", "MeterProving", "LockedOut"}, 0);
    c.Null({"LockoutDate"});
    c.Empty({"LockoutReason"});
    c.Date({"TrainingExpDate", "LocalCertExpiration1", "LocalCertExpiration2",
            "OnDutyHoursExpiration", "CertificationExpDate", "MedicalExamExpiration",
            "RoadTestExpiration", "DrivingReviewExpiration", "StateAgencyExpiration"},
           s.fechaVence);
    c.Empty({"RackOrder"});
    c.Date({"LastLoadDate"}, lastLoad_);
    c.Null({"LastLoadTime"});
    c.Const("[Language]", StrOf("S"));
    mExpiry_ = c.Var("LicenseExpiration");
    c.Const("DriverType", StrOf("0"));
    c.Int({"DisableLoadConfirmation", "DisableOrderRetained"}, 0);
    c.Empty({"AccessProfile"});
    c.Int({"EmergencyFlag", "OtherVehicleFlag", "PromptForContract", "EnableShipment"}, 0);
    c.Empty({"TimesDriverOverfilled"});
    static const char* const kSource[] = {"SourceA1", "SourceA2", "SourceA3", "SourceA4",
                                          "SourceA5"};
    static const char* const kSequence[] = {"OutputSeqNumberA1", "OutputSeqNumberA2",
                                            "OutputSeqNumberA3", "OutputSeqNumberA4",
                                            "OutputSeqNumberA5"};
    for (int k = 0; k < 5; ++k) {
      c.Empty({kSource[k]});
      c.Const(kSequence[k], StrOf("0"));
    }
    for (int k = 1; k <= 5; ++k) {
      const std::string n = std::to_string(k);
      c.Null({("LoadDateA" + n).c_str()});
      c.Const(("LoadTimeA" + n).c_str(), StrOf("0"));
    }
    c.Const({"TransactionSeqA1", "TransactionSeqA2", "TransactionSeqA3", "TransactionSeqA4"},
            StrOf("0"));
    for (int k = 1; k <= 5; ++k) {
      const std::string n = std::to_string(k);
      c.Empty({("TerminalIDA" + n).c_str()});
      c.Const({("FolioMonthA" + n).c_str(), ("FolioNumberA" + n).c_str(),
               ("InvoiceNumberA" + n).c_str()},
              StrOf("0"));
    }
    c.Int({"HostLockedOut"}, 0);
    c.Null({"HostLockoutDate"});
    c.Empty(
        {"HostLockoutReason", "RouteByCarrier", "LastUpdateUser", "LastUpdateDate", "DirtyFlag"});
    mUpdate_ = CloseColumns();
  }

  void Build() override {
    const Source& r = source_;
    PutText(mNumber_, r.Text(cNumber_, rNumber_.read, "IdTercero"), 10, &rNumber_.bound);
    PutText(mName_, r.Text(cName_, rName_.read, "RazonSocial"), 50, &rName_.bound);
    PutText(mCarrier_, Carrier(r.TextOrEmpty(cCompany_, rCompany_)), 10, &bCarrier_);
    // The card: its last 8 characters, "0" when blank.
    Str card = r.TextOrEmpty(cCard_, rCard_.read);
    if (Units(card) > 8) card = Right(card, 8);
    if (IsBlank(card)) card = StrOf("0");
    const Str cardText = Text(card, 10, &rCard_.bound);
    insert_.BindText(mCard_, cardText);
    insert_.BindText(mSequence_, cardText);
    PutText(mLicence_, r.TextOrEmpty(cLicence_, rLicence_.read), 20, &rLicence_.bound);
    PutDateOr(mExpiry_, cExpiry_, s_.fechaVence, expiry_);
    PutNow(mUpdate_);
  }

 private:
  // The driver's carrier from its NitEmpTrans (source::DriverCarrier).
  Str Carrier(Str company) {
    Str carrier = company;
    if (!IsBlankOrZero(carrier)) {
      // The key as the engine binds it: trimmed, a NUL made a blank.
      const Str key = WithoutNul(Trim(carrier), &key_);
      if (sqlite3_bind_text(lookup_.st(), 1, key.p, key.n, SQLITE_STATIC) != SQLITE_OK)
        Fail("binding the look-up failed");
      if (lookup_.Step()) {
        char room[64];
        const Str code = lookup_.TextOrEmpty(cCode_, room);
        if (!IsBlankOrZero(code)) {
          code_.assign(code.p, static_cast<size_t>(code.n));  // the look-up is reset below
          carrier = StrOf(code_);
        }
      }
      lookup_.Reset();
    }
    if (IsBlankOrZero(carrier)) return StrOf("0000003");
    return Units(carrier) >= 8 ? Cut(carrier, 7) : carrier;
  }

  Source lookup_;
  int cNumber_, cName_, cCompany_, cCard_, cLicence_, cExpiry_, cCode_;
  int mNumber_, mName_, mCard_, mSequence_, mLicence_, mCarrier_, mExpiry_, mUpdate_;
  const SettingDate lastLoad_;
  Room rNumber_, rName_, rCard_, rLicence_;
  char rCompany_[64], expiry_[17];
  std::string key_, code_, bCarrier_;
};

// ---- Vehicle

// Vehicle: a tank truck of Vehiculos with its owner. The carrier is the
// owner's Codigo, else (blank) its NIT, cut to 10; the sizes of the first
// five compartments from CapComp.
class VehicleRun final : public Run {
 public:
  VehicleRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : Run(business, staging, s, "Vehicle"),
        cSizes_(source_.Column("CapComp")),
        cCode_(source_.Column("Codigo")),
        cOwner_(source_.Column("NitEmpresa")),
        cPlate_(source_.Column("IdVehiculo")),
        cCount_(source_.Column("Comptmtos")) {
    Insert& c = insert_;
    std::string room;
    const std::string terminal = Own(Text(s["VkTerminal"], 10, &room));
    c.Const("TerminalID", StrOf(terminal));
    mCarrier_ = c.Var("CarrierNumber");
    mPlate_ = c.Var("VehicleNumber");
    mUpdate_ = c.Var("UpdateDate");
    c.Empty({"State", "ButtonID", "TagNumber", "CertificateNumber"});
    c.Date({"CertificateDate", "CertificateExpDate"}, s.fechaVence);
    c.Empty({"InsuranceNumber"});
    c.Date({"InsuranceDate", "InsuranceExpiration", "HM183Expiration", "LocalExpiration1",
            "LocalExpiration2"},
           s.fechaVence);
    c.Const("IssueTerminal", StrOf(terminal));
    c.Int({"LockedOut"}, 0);
    c.Null({"LockoutDate"});
    c.Empty({"LockoutReason"});
    c.Const("VehicleType", StrOf("2"));
    c.Const({"GrossVehicleWeight", "Axles", "TransactionNumber", "LastTerminalID", "FolioNumber"},
            StrOf("0"));
    c.Null({"LastTransactionDate"});
    c.Const("LastTransactionTime", StrOf("0000"));
    c.Const("OrderNumber", StrOf("0"));
    c.Int({"SealRequired"}, 0);
    c.Date({"TagExpirationDate", "OverweightExpiration"}, s.fechaVence);
    c.Int({"OverweightWeight"}, 0);
    c.Date({"HM183Expiration2", "HM183Expiration3", "HM183Expiration4"}, s.fechaVence);
    c.Int({"CompatibilityCheck"}, 0);
    c.Empty({"RouteByCarrier", "AccessProfile"});
    c.Int({"ShipmentFlag", "PlannedFlag", "ContractFlag", "EmergencyFlag", "OtherVehicleFlag"}, 0);
    c.Empty({"VSXGroup"});
    c.Int({"Preloaded"}, 0);
    c.Empty({"OnTruckTerminalID", "OnTruckFolio", "OnTruckBOL"});
    c.Int({"EnableTopLoading"}, 1);
    c.Int({"EnableBottomLoading"}, 0);
    c.Const("RackOrder", StrOf("0"));
    c.Const("OrderType", StrOf("O"));
    c.Int({"PromptForContract"}, 0);
    c.Const({"ConfiguredVehicle", "HostVehicle"}, StrOf("0"));
    c.Int({"EnableShipmentToPlanned", "VRULoading"}, 0);
    c.Empty({"VOCLoading", "PromptLastLoadGas", "MogasRestrict", "VehicleAccount",
             "ProductCompatibility"});
    c.Const("TransactionRefNumber", StrOf("0"));
    c.Empty({"VehicleClass", "VehiclePhone", "HomeTerminalID"});
    c.Int({"Metered"}, 1);
    mCount_ = c.Var("NumberofCompartments");
    c.Int({"UnladenWeight", "GrossCombinationWeight"}, 0);
    for (int k = 0; k < 5; ++k) {
      const std::string n = "Compart" + std::to_string(k + 1);
      mSize_[k] = c.Var((n + "Size").c_str());
      c.Int({(n + "Weight").c_str(), (n + "HighFlow").c_str()}, 0);
      c.Const((n + "ProductGroup").c_str(), StrOf("0"));
    }
    Action();
    c.Check();
  }

  void Build() override {
    const Source& r = source_;
    double sizes[kCapacities];
    Capacities(r.TextOrEmpty(cSizes_, rSizes_), sizes);
    Str carrier = r.TextOrEmpty(cCode_, rCode_);
    if (IsBlank(carrier)) carrier = r.TextOrEmpty(cOwner_, rOwner_);
    PutText(mCarrier_, Cut(carrier, 10), 10, &bCarrier_);
    PutText(mPlate_, r.Text(cPlate_, rPlate_.read, "IdVehiculo"), 10, &rPlate_.bound);
    insert_.BindInt(mCount_, WholeNumber(r.Text(cCount_, rCount_, "Comptmtos")));
    for (int k = 0; k < 5; ++k) insert_.BindNumber(mSize_[k], sizes[k]);
    PutNow(mUpdate_);
  }

 private:
  // The sizes of the first six compartments, "8000;8000;6000" (a closing
  // ";" allowed, a blank entry 0), as the engine reads them
  // (ParseCapacities, into six entries, the sixth read and checked though
  // the staging row holds five); one that is no number of 0 or more
  // refuses the row.
  static constexpr int kCapacities = 6;
  static void Capacities(Str text, double* sizes) {
    std::fill(sizes, sizes + kCapacities, 0.0);
    if (text.n == 0) return;
    Str rest = text;
    if (rest.p[rest.n - 1] == ';') --rest.n;  // a closing ";" only ends the last entry
    for (int k = 0; k < kCapacities; ++k) {
      const char* semi =
          static_cast<const char*>(std::memchr(rest.p, ';', static_cast<size_t>(rest.n)));
      const Str token{rest.p, semi ? static_cast<int>(semi - rest.p) : rest.n};
      if (!IsBlank(token)) {
        double v = 0;
        if (!TextToReal(token, &v, OddNumber::kStop) || !std::isfinite(v) || v < 0)
          Fail("capacity «%.*s» of compartment %d: no capacity", token.n, token.p, k + 1);
        sizes[k] = v;
      }
      if (semi == nullptr) break;
      rest = {semi + 1, rest.n - static_cast<int>(semi + 1 - rest.p)};
    }
  }
  // The number of compartments: a whole number of up to 18 digits, trimmed,
  // an optional sign; any other refuses the row.
  static long long WholeNumber(Str text) {
    const Str t = Trim(text);
    int i = t.n > 0 && (t.p[0] == '+' || t.p[0] == '-') ? 1 : 0;
    const int digits = t.n - i;
    if (digits < 1 || digits > 18) Fail("Comptmtos «%.*s»: no whole number", t.n, t.p);
    long long v = 0;
    for (; i < t.n; ++i) {
      if (t.p[i] < '0' || t.p[i] > '9') Fail("Comptmtos «%.*s»: no whole number", t.n, t.p);
      v = v * 10 + (t.p[i] - '0');
    }
    return t.p[0] == '-' ? -v : v;
  }

  int cSizes_, cCode_, cOwner_, cPlate_, cCount_;
  int mCarrier_, mPlate_, mUpdate_, mCount_, mSize_[5];
  char rSizes_[64], rCode_[64], rOwner_[64], rCount_[64];
  Room rPlate_;
  std::string bCarrier_;
};

// ---- Delivery

// An order's items (entities::OrderItems): entries 0 to min(last, 11) in
// use; `last` goes on counting past 11.
struct Items {
  std::array<int, 12> compartments{};
  std::array<std::string, 12> products;
  std::array<double, 12> quantities{};
  int last = -1;

  void Clear() {
    compartments.fill(0);
    for (std::string& p : products) p.clear();
    quantities.fill(0);
    last = -1;
  }
};

// The compartment of a pair: a whole number of the 16-bit range, trimmed,
// an optional sign; any other refuses the row.
int CompartmentNumber(Str text) {
  const Str t = Trim(text);
  int i = t.n > 0 && (t.p[0] == '+' || t.p[0] == '-') ? 1 : 0;
  if (i == t.n) Fail("compartment «%.*s»: no whole number", text.n, text.p);
  long long v = 0;
  for (; i < t.n; ++i) {
    if (t.p[i] < '0' || t.p[i] > '9') Fail("compartment «%.*s»: no whole number", text.n, text.p);
    v = std::min(v * 10 + (t.p[i] - '0'), 1000000LL);
  }
  if (t.p[0] == '-') v = -v;
  if (v < -32768 || v > 32767) Fail("compartment «%.*s»: overflow", text.n, text.p);
  return static_cast<int>(v);
}

// Adds the pairs of one movement ("compartment=quantity;...") to the items;
// `product` gives the movement's product when a pair first needs it
// (AddMovement).
template <typename Product>
void AddMovement(Items& w, Str pairs, Product product) {
  if (!IsBlank(pairs) && pairs.p[pairs.n - 1] == ';') --pairs.n;
  if (pairs.n == 0) return;
  const std::string* made = nullptr;  // the movement's product, once read
  for (int from = 0;;) {
    const void* at = std::memchr(pairs.p + from, ';', static_cast<size_t>(pairs.n - from));
    const int end = at ? static_cast<int>(static_cast<const char*>(at) - pairs.p) : pairs.n;
    const Str piece{pairs.p + from, end - from};
    int compartment = 0;
    bool counts = false;  // the pair has a quantity: its text is not blank nor "0"
    double amount = 0;
    if (const void* eq = std::memchr(piece.p, '=', static_cast<size_t>(piece.n))) {
      const int e = static_cast<int>(static_cast<const char*>(eq) - piece.p);
      compartment = CompartmentNumber({piece.p, e});
      const Str quantity{piece.p + e + 1, piece.n - e - 1};
      counts = !IsBlank(quantity) && !Is(quantity, "0");
      if (counts && (!TextToReal(quantity, &amount, OddNumber::kStop) || !std::isfinite(amount) ||
                     amount < 0))
        Fail("movement «%.*s»: no quantity", piece.n, piece.p);
      if (counts && (compartment < 1 || compartment > 12))
        Fail("movement «%.*s»: compartment %d is not 1 to 12", piece.n, piece.p, compartment);
    }
    if (counts) {
      if (made == nullptr) made = &product();
      auto* found = std::find(w.compartments.begin(), w.compartments.end(), compartment);
      if (found != w.compartments.end()) {
        const auto i = static_cast<size_t>(found - w.compartments.begin());
        w.products[i] = *made;
        w.quantities[i] += amount;
      } else if (++w.last <= 11) {
        const auto i = static_cast<size_t>(w.last);
        w.compartments[i] = compartment;
        w.products[i] = *made;
        w.quantities[i] = amount;
      }
    }
    if (at == nullptr) break;
    from = end + 1;
  }
}

// Delivery: an order of Trn_OComb with its agency, carrier and vehicle, and
// its movements, read by the movements' statement beside the orders and
// merged with them by company and order number.
class DeliveryRun final : public Run {
 public:
  DeliveryRun(sqlite3* business, sqlite3* staging, const Settings& s)
      : Run(business, staging, s, "Delivery"),
        movements_(business, s.Get("Delivery.movements")),
        cOrder_(source_.Column("OCargue")),
        cTruck_(source_.Column("PlacaVeh")),
        cOrderCarrier_(source_.Column("OrdCodigoEmp")),
        cVehicleCarrier_(source_.Column("VehCodEmp")),
        cOwner_(source_.Column("NitEmpresa")),
        cCustomer_(source_.Column("IdCliente")),
        cAccount_(source_.Column("CodAgencia")),
        cDriver_(source_.Column("CedCondutor")),
        cCompany_(source_.Column("IdCia")),
        cDate_(source_.Column("Fecha", true)),
        cTime_(source_.Column("TimeSys", true)),
        kCompany_(movements_.Column("OrdCia")),
        kOrder_(movements_.Column("OrdNum")),
        kDoc_(movements_.Column("MovDoc")),
        kProduct_(movements_.Column("MovProd")),
        kItem_(movements_.Column("Item")),
        kCode_(movements_.Column("CdProducto")),
        kRef_(movements_.Column("RefCod")),
        kPairs_(movements_.Column("Comptmntos")),
        sendCompartments_(!IsBlank(s["DelEnviaCompart"])) {
    // Once per run, as the engine's run of the orders sets them.
    const Str type = IsBlank(s["VkTipoOrden"]) ? StrOf("O") : s["VkTipoOrden"];
    const Str supplier = IsBlank(s["CiaIdProvee"]) ? s["VkProvedor"] : s["CiaIdProvee"];
    Insert& c = insert_;
    std::string room;
    c.Const("RecordType", Text(type, 0, &room));
    c.Const("SupplierNumber", Text(supplier, 10, &room));
    mOrder_ = c.Var("OrderNumber");
    c.Const("TerminalID", Text(s["VkTerminal"], 10, &room));
    mCustomer_ = c.Var("CustomerNumber");
    mAccount_ = c.Var("AccountNumber");
    mUpdate_ = c.Var("UpdateDate");
    c.Empty({"DestinationNumber"});
    c.Const("OrderStatus", StrOf("A"));
    c.Empty({"OrderComments"});
    mScheduled_ = c.Var("ScheduledDate");
    mDate_ = c.Var("OrderDate");
    mTime_ = c.Var("OrderTime");
    c.Empty({"PONumber", "ReleaseNumber"});
    c.Int({"TotalQuantity"}, 0);
    mDriver_ = c.Var("DriverNumber");
    mCarrier_ = c.Var("CarrierNumber");
    mTruck_ = c.Var("TruckNumber");
    mTrailer_ = c.Var("TrailerNum1");
    c.Empty({"TrailerNum2", "Shift", "DeliverySeqNumber", "DisplayComments", "DestinationCode"});
    c.Int({"FloodLoad"}, 0);
    c.Empty({"LoadSeqNumber"});
    c.Int({"ProcessedFlag"}, 0);
    c.Null({"LoadDate", "LoadStartTime", "LoadStopTime"});
    c.Empty({"SupplierRackNumber", "MorvaneConsignee"});
    c.Int({"AdditionalDoc"}, 0);
    c.Empty({"TruckDriver", "Seal1", "Seal2"});
    c.Int({"EnablePreloading", "PermiteEnvioOrd"}, 0);
    for (int k = 0; k < 5; ++k) {
      const std::string n = std::to_string(k + 1);
      const auto name = [&](const char* part) { return std::string(part) + n; };
      mTrailerK_[k] = c.Var(name("Trailer").c_str());
      mCompartment_[k] = c.Var(name("Compartment").c_str());
      c.Empty({name("FloodGroup").c_str()});  // '' whether in use or not
      mProduct_[k] = c.Var(name("ProductID").c_str());
      mQuantity_[k] = c.Var(name("OrderQuantity").c_str());
      c.Int({name("QuantityRetained").c_str(), name("QuantityLoaded").c_str(),
             name("QuantityReturned").c_str()},
            0);
      c.Empty({name("Status").c_str(), name("SealNumber").c_str(), name("DriverAdjusted").c_str(),
               name("AutoAdjusted").c_str()});
    }
    c.Empty({"HostOrderNumber", "SystemMovement"});
    c.Int({"LimitOrder", "VerifyCarrier"}, 0);
    c.Null({"ScheduledTime"});
    c.Empty({"TransactionID", "ContractNumber", "SelectedProductID"});
    c.Null({"ExpirationDate", "ExpirationTime"});
    c.Int({"TareWeight"}, 0);
    c.Empty({"FolioMonth", "FolioNumber", "InvoiceNumber", "HostPONumber", "UnitofMeasure",
             "TransactionSeqNumber", "DeliveryZone"});
    c.Int({"Distance"}, 0);
    mDelivery_ = c.Var("DeliveryDate");
    c.Null({"DeliveryTime"});
    c.Int({"LoadConfirmed"}, 0);
    c.Empty({"DispatchCustomerType"});
    c.Int({"ValidatePIDXConsignee"}, 0);
    c.Null({"DateAdded", "TimeAdded"});
    c.Empty({"OriginatingShipment", "RailcarNumber1"});
    c.Null({"RailcarReceiptDate1"});
    c.Empty({"RailcarNumber2"});
    c.Null({"RailcarReceiptDate2"});
    c.Int({"OrderPriority"}, 0);
    c.Empty({"OrderOrigin", "HaulierText", "ShipmentNumber", "HandlingType", "ICHandlingType",
             "HaulierTextNumber", "DispatchTextNumber", "SellingSupplier", "DeliveryBlock",
             "MessageType", "MessageNumber", "SalesArea"});
    c.Null({"ETADate", "ETATime"});
    c.Empty({"LoadID", "LoadIDAddon"});
    c.Int({"ItemNumber"}, 0);
    c.Empty({"DeliveryTankNumber", "LastUpdateUser", "LastUpdateDate", "DirtyFlag", "PBLNumber",
             "Freight"});
    Action();
    c.Check();
    moved_ = movements_.Step();
  }

  void Build() override {
    const Source& r = source_;
    const long long order = Whole(r.Number(cOrder_, "OCargue"), INT32_MIN, INT32_MAX, "OCargue");
    const Str truck = r.TextOrEmpty(cTruck_, rTruck_);
    // The order's transport company, else the vehicle's company by its
    // code, else by its NIT.
    Str carrier = r.TextOrEmpty(cOrderCarrier_, rCarrier_);
    if (IsBlankOrZero(carrier)) carrier = r.TextOrEmpty(cVehicleCarrier_, rCarrier_);
    if (IsBlankOrZero(carrier)) carrier = r.TextOrEmpty(cOwner_, rCarrier_);
    carrier = Cut(OrZero(carrier), 10);
    // The distributor's own NIT and branch replace every order's customer.
    Str customer, account;
    if (s_.enviarNitEmp) {
      customer = s_["VkNitEmpresa"];
      account = s_["VkSucEmpresa"];
    } else {
      customer = r.Text(cCustomer_, rCustomer_.read, "IdCliente");
      account = r.TextOrEmpty(cAccount_, rAccount_.read);
    }
    customer = OrZero(customer);
    account = OrZero(account);
    const Str driver = OrZero(r.TextOrEmpty(cDriver_, rDriver_.read));
    const Str company = r.Text(cCompany_, rCompany_, "IdCia");
    DayTime date, time;
    if (!r.Date(cDate_, &date)) Fail("column Fecha: no date");
    if (!r.Date(cTime_, &time)) Fail("column TimeSys: no date");

    ReadItems(order, company);
    // No compartment is lost between the business database and staging.
    if (items_.last >= 5)
      Fail("order %lld has %d compartments; Delivery holds 5", order, items_.last + 1);
    // No staging row the pass could never write.
    if (sendCompartments_)
      for (int i = 0; i <= items_.last && i < 5; ++i)
        if (items_.compartments[static_cast<size_t>(i)] > 9)
          Fail("compartment %d of order %lld: one digit only",
               items_.compartments[static_cast<size_t>(i)], order);

    Insert& c = insert_;
    const int digits =
        static_cast<int>(std::to_chars(orderText_, orderText_ + 16, order).ptr - orderText_);
    PutText(mOrder_, {orderText_, digits}, 10, &bOrder_);
    PutText(mCustomer_, customer, 10, &rCustomer_.bound);
    PutText(mAccount_, account, 10, &rAccount_.bound);
    PutNow(mUpdate_);
    c.BindText(mScheduled_, clock_.Today());
    const Str day{date_, DayText(date, date_)};
    c.BindText(mDate_, day);
    c.BindText(mTime_, {time_, DateText(time, true, time_)});
    PutText(mDriver_, driver, 10, &rDriver_.bound);
    PutText(mCarrier_, carrier, 10, &bCarrier_);
    const Str plate = Text(truck, 10, &bTruck_);
    c.BindText(mTruck_, plate);
    c.BindText(mTrailer_, plate);
    for (int k = 0; k < 5; ++k) {
      const auto i = static_cast<size_t>(k);
      if (k <= items_.last) {
        c.BindLiteral(mTrailerK_[k], kOne);
        const int number = items_.compartments[i];
        if (number > 0) {
          const int n = static_cast<int>(
              std::to_chars(compartment_[k], compartment_[k] + 8, number).ptr - compartment_[k]);
          c.BindText(mCompartment_[k], {compartment_[k], n});
        } else {
          c.BindLiteral(mCompartment_[k], kOne);
        }
        PutText(mProduct_[k], StrOf(items_.products[i]), 10, &bProduct_[k]);
        c.BindNumber(mQuantity_[k], items_.quantities[i]);
      } else {
        c.BindLiteral(mTrailerK_[k], kZero);
        c.BindLiteral(mCompartment_[k], kEmpty);
        c.BindLiteral(mProduct_[k], kEmpty);
        c.BindInt(mQuantity_[k], 0);
      }
    }
    c.BindText(mDelivery_, day);
  }

 private:
  static constexpr const char* kOne = "1";
  static constexpr const char* kZero = "0";
  static constexpr const char* kEmpty = "";

  // Whether the movements' current row is the order's (OrdCia, OrdNum):
  // the same values of the same types as the order's row holds them.
  bool AtOrder(Str company, long long order) const {
    if (movements_.Type(kOrder_) != SQLITE_INTEGER ||
        sqlite3_column_int64(movements_.st(), kOrder_) != order ||
        movements_.Type(kCompany_) != SQLITE_TEXT)
      return false;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(movements_.st(), kCompany_));
    return sqlite3_column_bytes(movements_.st(), kCompany_) == company.n &&
           std::memcmp(p, company.p, static_cast<size_t>(company.n)) == 0;
  }

  // The items of the order from its group of movements, in compartment
  // order (ArmaCompartimientos, as the movements' statement gives them).
  void ReadItems(long long order, Str company) {
    // The join compares the order's own values, as its own statement binds
    // them: a company that is a text and an order number that is whole.
    if (source_.Type(cCompany_) != SQLITE_TEXT || source_.Type(cOrder_) != SQLITE_INTEGER)
      Fail("order %lld: a key the engine reads with the order's own statement", order);
    Items& w = items_;
    w.Clear();
    // The groups of orders the orders' statement leaves out are passed over.
    while (moved_ && !AtOrder(company, order)) moved_ = movements_.Step();
    if (!moved_) Fail("order %lld: not where the orders' order puts it among the movements", order);
    bool first = true;
    long long item = 0;
    for (; moved_ && AtOrder(company, order); moved_ = movements_.Step()) {
      // The order's row without a movement, and a movement whose product is
      // not in ProdMcias.
      if (movements_.IsNull(kDoc_) || movements_.IsNull(kProduct_)) continue;
      if (movements_.Type(kItem_) != SQLITE_INTEGER) Fail("an item number that is no integer");
      const long long at = sqlite3_column_int64(movements_.st(), kItem_);
      if (!first && at == item) Fail("order %lld: its movements come twice", order);
      first = false;
      item = at;
      AddMovement(w, movements_.TextOrEmpty(kPairs_, rPairs_), [&]() -> const std::string& {
        // RefCod, or CdProducto when RefCod is blank or "0".
        const Str ref = movements_.TextOrEmpty(kRef_, rRef_);
        const Str t = Trim(ref);
        const Str product =
            t.n != 0 && !Is(t, "0") ? ref : movements_.Text(kCode_, rCode_, "CdProducto");
        product_.assign(product.p, static_cast<size_t>(product.n));
        return product_;
      });
    }
    if (w.last < 0) {  // the one default entry
      w.last = 0;
      w.compartments[0] = 1;
      w.products[0] = "0";
      w.quantities[0] = 0;
      return;
    }
    // Entries in ascending compartment order.
    const int used = std::min(w.last, 11) + 1;
    std::array<int, 12> by{};
    std::iota(by.begin(), by.end(), 0);
    std::sort(by.begin(), by.begin() + used, [&](int a, int b) {
      return w.compartments[static_cast<size_t>(a)] < w.compartments[static_cast<size_t>(b)];
    });
    const auto numbers = w.compartments;
    const auto amounts = w.quantities;
    for (int i = 0; i < used; ++i) {
      const auto to = static_cast<size_t>(i), from = static_cast<size_t>(by[to]);
      w.compartments[to] = numbers[from];
      w.quantities[to] = amounts[from];
      sorted_[to].assign(w.products[from]);
    }
    for (int i = 0; i < used; ++i)
      w.products[static_cast<size_t>(i)].swap(sorted_[static_cast<size_t>(i)]);
  }

  Source movements_;
  int cOrder_, cTruck_, cOrderCarrier_, cVehicleCarrier_, cOwner_, cCustomer_, cAccount_, cDriver_,
      cCompany_, cDate_, cTime_;
  int kCompany_, kOrder_, kDoc_, kProduct_, kItem_, kCode_, kRef_, kPairs_;
  const bool sendCompartments_;
  int mOrder_, mCustomer_, mAccount_, mUpdate_, mScheduled_, mDate_, mTime_, mDriver_, mCarrier_,
      mTruck_, mTrailer_, mDelivery_;
  int mTrailerK_[5], mCompartment_[5], mProduct_[5], mQuantity_[5];
  bool moved_ = false;  // the movements' statement is at a row
  Items items_;
  std::array<std::string, 12> sorted_;
  std::string product_;
  char rTruck_[64], rCarrier_[64], rCompany_[64], rPairs_[64], rRef_[64], rCode_[64];
  Room rCustomer_, rAccount_, rDriver_;
  char orderText_[16], date_[17], time_[17], compartment_[5][8];
  std::string bOrder_, bCarrier_, bTruck_, bProduct_[5];
};

std::unique_ptr<Run> RunOf(const std::string& table, sqlite3* business, sqlite3* staging,
                           const Settings& s) {
  if (table == "Account") return std::make_unique<AccountRun>(business, staging, s);
  if (table == "Customer") return std::make_unique<CustomerRun>(business, staging, s);
  if (table == "Supplier") return std::make_unique<SupplierRun>(business, staging, s);
  if (table == "Carrier") return std::make_unique<CarrierRun>(business, staging, s);
  if (table == "Driver") return std::make_unique<DriverRun>(business, staging, s);
  if (table == "Vehicle") return std::make_unique<VehicleRun>(business, staging, s);
  if (table == "Delivery") return std::make_unique<DeliveryRun>(business, staging, s);
  Fail("no run for the table %s", table.c_str());
}

// The transactions of a run in batches (the engine's InsertTransactions):
// one begins before the first row of each batch and commits after its last
// row, and at the end.
class Transactions {
 public:
  Transactions(const Db& db, int rows) : db_(db), rows_(rows) {
    if (rows_ <= 0) return;
    begin_ = Statement(Prepare(db.handle(), "BEGIN IMMEDIATE"));
    commit_ = Statement(Prepare(db.handle(), "COMMIT"));
  }
  void Before() {
    if (rows_ <= 0 || open_) return;
    db_.Run(begin_);
    open_ = true;
    written_ = 0;
  }
  void After() {
    if (rows_ > 0 && ++written_ >= rows_) End();
  }
  void End() {
    if (!open_) return;
    db_.Run(commit_);
    open_ = false;
  }

 private:
  const Db& db_;
  const int rows_;
  Statement begin_, commit_;
  bool open_ = false;
  int written_ = 0;
};

}  // namespace

long long RunExportLimit(const LimitJob& job, const std::string& table, const std::string& business,
                         const std::string& staging, int batch) {
  SetFailName("export limit");
  const Settings settings(job);
  Db source(business, SQLITE_OPEN_READONLY, " failed: ");
  Db destination(staging, SQLITE_OPEN_READWRITE, " failed: ");
  // Readers never block the writer, and a commit per row stays cheap.
  destination.Exec("PRAGMA journal_mode=WAL");
  destination.Exec("PRAGMA synchronous=NORMAL");
  long long rows = 0;
  {
    const std::unique_ptr<Run> run = RunOf(table, source.handle(), destination.handle(), settings);
    Transactions transactions(destination, batch);
    while (run->Next()) {
      run->Build();
      transactions.Before();
      run->Write();
      transactions.After();
      ++rows;
    }
    transactions.End();
  }
  if (!source.Close() || !destination.Close()) Fail("a database does not close");
  return rows;
}

}  // namespace bench
