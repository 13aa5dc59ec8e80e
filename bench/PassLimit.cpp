// The limit of the pass on SQLite: the pass's work written the bare-C way.
//
// The same claim of the flat file (an exclusive flock on the lock file
// beside it, its marker "pass PID" and the file's identity written), the
// same journal (its row read, PassActive=1 in a transaction of its own at
// the start, PassActive=0 at the end), and per table in the pass order,
// with the pass's own statements: the held rows of the table read, the
// keys of the selection read first as 64-bit integers, then the rows a
// page of 200 keys at a time through one prepared SELECT ... WHERE key IN
// (?,...), each row's bytes copied into a page buffer and found in the
// selection's order. Each record is built as the engine builds it, with the
// same checks (a Null where a text is needed, numbers and dates that do not
// read, keys too long, codes of more than one character, an action other
// than A, U or D), from a template record of the table that holds the
// constant fields (fillers, and the fields that come from the settings
// alone); per row only the fields taken from columns are filled, from
// sqlite3_column_text's bytes converted from UTF-8 to Windows-1252 straight
// into the record. Batches as the pass's: up to 1,000 rows or 250 ms of
// building, then BEGIN IMMEDIATE, each record written whole with one
// write() and the path checked with lstat after it, fdatasync, the batch's
// rows marked (one UPDATE ... WHERE key IN (...) for the batch, or a
// prepared UPDATE per row), the journal's row moved on (identity from
// statx, committed length, SHA-256 of the last 4,096 committed bytes read
// back with pread), COMMIT; WAL, synchronous=FULL, busy_timeout 10000.
#include "bench/PassLimit.h"

#include <sqlite3.h>

#include <openssl/sha.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/BareSqlite.h"
#include "bench/BareText.h"

namespace bench {

namespace {

// ------------------------------------------------------------ Windows-1252

// The Windows-1252 bytes 0x80-0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The characters written as '?' so far (the history names their count).
long long replaced = 0;

char ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  ++replaced;
  return '?';
}

// Writes at most `units` UTF-16 units of `s` into `to`, one byte each in
// Windows-1252: '?' for a character the code page lacks (two for one
// outside the BMP), a blank for a control character. The units written.
int Encode(Str s, int units, char* to) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.p);
  const auto* end = p + s.n;
  int u = 0;
  while (p < end && u < units) {
    const unsigned char b = *p;
    if (b < 0x80) {
      to[u++] = b < 0x20 || b == 0x7F ? ' ' : static_cast<char>(b);
      ++p;
      continue;
    }
    const int len = CodeLength(b);
    char32_t c = 0;
    bool valid = end - p >= len && b >= 0xC2 && b <= 0xF4;
    if (valid) {
      c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
      for (int k = 1; k < len; ++k) {
        valid = valid && (p[k] & 0xC0) == 0x80;
        c = c << 6 | (p[k] & 0x3F);
      }
    }
    if (!valid) {  // as a decoder reads a broken sequence: one replacement
      ++replaced;
      to[u++] = '?';
      ++p;
      continue;
    }
    p += len;
    if (c >= 0x10000) {
      replaced += 2;
      to[u++] = '?';
      if (u < units) to[u++] = '?';
      continue;
    }
    to[u++] = ByteOf(c);
  }
  return u;
}

// ------------------------------------------------------------ dates

void PutYymmdd(char* at, const DayTime& d) {
  PutTwo(at, std::abs(d.year) % 100);
  PutTwo(at + 2, d.month);
  PutTwo(at + 4, d.day);
}
void PutHhmm(char* at, const DayTime& d) {
  PutTwo(at, d.hour);
  PutTwo(at + 2, d.minute);
}

// ------------------------------------------------------------ fields

// A field's value cut or blank-filled (the record holds blanks there).
void PutText(char* at, Str v, int width) { Encode(v, width, at); }

// Zeros for a blank value, else the value's first `width` units behind zeros.
void PutZeroFilled(char* at, Str v, int width) {
  if (IsBlank(v)) {
    std::memset(at, '0', static_cast<size_t>(width));
    return;
  }
  const int n = std::min(Units(v), width);
  if (width - n > 30) Fail("a zero-filled field of more than 30 zeros");
  std::memset(at, '0', static_cast<size_t>(width - n));
  Encode(v, n, at + width - n);
}

void PutNumberOrText(char* at, Str v, int width) {
  if (!IsBlank(v) && IsNumeric(v))
    PutZeroFilled(at, v, width);
  else
    PutText(at, v, width);
}

void PutNumericAlone(char* at, Str v, int width) {
  if (IsNumeric(v))
    PutZeroFilled(at, v, width);
  else
    PutText(at, v, width);
}

// A one-character code: a blank when nothing is left once trimmed.
void PutCode(char* at, Str v, const char* field) {
  const Str code = Trim(v);
  if (code.n == 0) {
    *at = ' ';
    return;
  }
  if (Units(code) > 1) Fail("%s «%.*s»: one character only", field, v.n, v.p);
  Encode(code, 1, at);
}

// A key checked to fit its field.
Str Fitting(Str v, int width, const char* field) {
  if (Units(v) > width && Units(Trim(v)) > width)
    Fail("%s «%.*s» does not fit %d positions", field, v.n, v.p, width);
  return v;
}

// A quantity's decimal text behind zeros; negative, not finite or too wide
// fails.
void PutAmount(char* at, double v, int width, const char* field, int item) {
  if (std::isnan(v) || std::isinf(v) || std::fabs(v) >= 1e15)
    Fail("%s %d: no quantity for %d positions", field, item, width);
  if (v < 0) Fail("%s %d: negative", field, item);
  char buf[512];
  int size = 1;
  buf[0] = '0';
  int whole = 1;
  if (v != 0) {
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    size = static_cast<int>(res.ptr - buf);
    whole = size;
    for (int i = 0; i < size; ++i)
      if (buf[i] == '.') {
        buf[i] = ',';
        whole = i;
      }
  }
  if (whole > width) Fail("%s %d: does not fit %d positions", field, item, width);
  const int n = std::min(size, width);
  if (width - n > 30) Fail("a zero-filled field of more than 30 zeros");
  std::memset(at, '0', static_cast<size_t>(width - n));
  std::memcpy(at + width - n, buf, static_cast<size_t>(n));
}

// ------------------------------------------------------------ rows

static_assert(Cell::kInteger == SQLITE_INTEGER && Cell::kReal == SQLITE_FLOAT &&
              Cell::kText == SQLITE_TEXT && Cell::kBlob == SQLITE_BLOB &&
              Cell::kNull == SQLITE_NULL);

// A value of a page's row: its type, its text (a number's as the engine
// writes it) and, for a number, its value.
class Row {
 public:
  Row(const Cell* cells, const char* bytes) : cells_(cells), bytes_(bytes) {}
  bool IsNull(int c) const { return cells_[c].type == SQLITE_NULL; }
  // As text; a Null fails.
  Str Text(int c, const char* column) const {
    if (IsNull(c)) Fail("Null in column %s", column);
    return TextOrEmpty(c);
  }
  // As text; a Null is the empty text.
  Str TextOrEmpty(int c) const {
    const Cell& cell = cells_[c];
    if (cell.type == SQLITE_BLOB) Fail("a blob where a text is read");
    return {bytes_ + cell.at, cell.n};
  }
  double Number(int c, const char* column) const {
    const Cell& cell = cells_[c];
    if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT) return cell.number;
    double v = 0;
    if (!TextToReal(Text(c, column), &v, OddNumber::kRead)) Fail("column %s: no number", column);
    return v;
  }
  DayTime Date(int c, const char* column) const {
    DayTime d;
    if (!ReadDate(Text(c, column), &d)) Fail("column %s: no date", column);
    return d;
  }

 private:
  const Cell* cells_;
  const char* bytes_;
};

// A key column, checked to fit its field, behind zeros.
void PutKey(char* at, const Row& row, int c, const char* column, int width) {
  PutZeroFilled(at, Fitting(row.Text(c, column), width, column), width);
}

// ------------------------------------------------------------ the layouts

// A record of the layout being laid down: the constant fields written, the
// fields of each row left blank at the places noted.
struct Template {
  std::string record;
  size_t Var(int width) {
    const size_t at = record.size();
    record.append(static_cast<size_t>(width), ' ');
    return at;
  }
  void Blanks(int n) { record.append(static_cast<size_t>(n), ' '); }
  void Zeros(int n) { record.append(static_cast<size_t>(n), '0'); }
  void Lit(const char* text) { record += text; }
  char* At(size_t at) { return record.data() + at; }
  // The header: the record type in 49 positions, then the action.
  size_t Header(const std::string& recordType) {
    record = recordType.substr(0, 49);
    Blanks(49 - static_cast<int>(record.size()));
    return Var(1);
  }
  void Date(const SettingDate& d) { PutYymmdd(At(Var(6)), d.day); }
  // A one-character setting, else the fallback.
  void OptionChar(const std::string& setting, char fallback) {
    const Str s = StrOf(setting);
    char* at = At(Var(1));
    if (Units(s) == 1)
      Encode(s, 1, at);
    else
      *at = fallback;
  }
  // `n` blanks for a blank setting, else `n` zeros.
  void BlanksOrZeros(const std::string& setting, int n) {
    if (IsBlank(StrOf(setting)))
      Blanks(n);
    else
      Zeros(n);
  }
  // Blanks for a blank setting, else the setting zero-filled.
  void OptionZeroFilled(const std::string& setting, int width) {
    const size_t at = Var(width);
    if (!IsBlank(StrOf(setting))) PutZeroFilled(At(at), StrOf(setting), width);
  }
  void Text(const std::string& setting, int width) {
    PutText(At(Var(width)), StrOf(setting), width);
  }
  void ZeroFilled(const std::string& setting, int width) {
    PutZeroFilled(At(Var(width)), StrOf(setting), width);
  }
  void NumberOrText(const std::string& setting, int width) {
    PutNumberOrText(At(Var(width)), StrOf(setting), width);
  }
};

// What each layout needs of the settings.
struct Settings {
  const LimitJob& all;
  const std::string& operator[](const char* name) const {
    const auto it = all.find(name);
    if (it == all.end()) Fail("no setting %s", name);
    return it->second;
  }
  SettingDate Date(const char* name) const { return DateSetting((*this)[name]); }
};

// The columns of a table's SELECT by name.
class Columns {
 public:
  explicit Columns(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i) index_[names[i]] = static_cast<int>(i);
  }
  int operator[](const char* name) const {
    const auto it = index_.find(name);
    if (it == index_.end()) Fail("the SELECT has no column %s", name);
    return it->second;
  }

 private:
  std::unordered_map<std::string, int> index_;
};

// One entity's record: its template, and the fields each row fills.
class Layout {
 public:
  virtual ~Layout() = default;
  // The template record (without CR LF).
  const std::string& record() const { return t_.record; }
  // Fills the row's fields into `rec`, a copy of the template.
  virtual void Fill(const Row& row, char* rec) = 0;

 protected:
  // The action, position 50: A, U or D.
  void Action(const Row& row, char* rec) const {
    const Str action = Trim(row.Text(action_, "ActionType"));
    if (action.n != 1 || (action.p[0] != 'A' && action.p[0] != 'U' && action.p[0] != 'D'))
      Fail("ActionType «%.*s»: A, U or D", action.n, action.p);
    rec[actionAt_] = action.p[0];
  }
  void StartHeader(const Columns& c, const std::string& recordType) {
    actionAt_ = t_.Header(recordType);
    action_ = c["ActionType"];
  }
  Template t_;

 private:
  int action_ = 0;
  size_t actionAt_ = 0;
};

// ---- Delivery

class DeliveryLayout final : public Layout {
 public:
  DeliveryLayout(const Columns& c, const Settings& s, const std::string& recordType) {
    // Once per run of the orders, as the engine's StartOrders.
    tipoOrden_ = IsBlank(StrOf(s["VkTipoOrden"])) ? std::string("O") : s["VkTipoOrden"];
    ciaIdProvee_ = IsBlank(StrOf(s["CiaIdProvee"])) ? s["VkProvedor"] : s["CiaIdProvee"];
    sendDriver_ = std::atoi(s["DelEnviaConductor"].c_str()) > 0;
    const std::string& trailer = s["DelTrailer"];
    const bool noTrailer = IsBlank(StrOf(trailer));
    if (!noTrailer && Units(StrOf(trailer)) != 1)
      Fail("DelTrailer makes records of another length");
    if (!noTrailer) Encode(StrOf(trailer), 1, &trailerInUse_);
    compartments_ = !IsBlank(StrOf(s["DelEnviaCompart"]));
    type_ = c["RecordType"];
    supplier_ = c["SupplierNumber"];
    order_ = c["OrderNumber"];
    customer_ = c["CustomerNumber"];
    account_ = c["AccountNumber"];
    date_ = c["OrderDate"];
    time_ = c["OrderTime"];
    driver_ = c["DriverNumber"];
    carrier_ = c["CarrierNumber"];
    truck_ = c["TruckNumber"];
    trailer_ = c["TrailerNum1"];
    for (int k = 0; k < 5; ++k) {
      const std::string n = std::to_string(k + 1);
      compartment_[k] = c[("Compartment" + n).c_str()];
      product_[k] = c[("ProductID" + n).c_str()];
      quantity_[k] = c[("OrderQuantity" + n).c_str()];
    }

    StartHeader(c, recordType);
    oType_ = t_.Var(1);
    oSupplier_ = t_.Var(10);
    oOrder_ = t_.Var(10);
    t_.NumberOrText(s["VkTerminal"], 7);
    oCustomer_ = t_.Var(10);
    oAccount_ = t_.Var(10);
    t_.Blanks(10);
    {
      const std::string& status = s["DelOrderStatus"];
      if (IsBlank(StrOf(status)))
        t_.Blanks(1);
      else
        t_.OptionChar(status, 'A');
    }
    t_.Blanks(40);
    oScheduled_ = t_.Var(6);
    oDate_ = t_.Var(6);
    oTime_ = t_.Var(4);
    t_.Blanks(29);
    oDriver_ = t_.Var(8);
    oCarrier_ = t_.Var(7);
    oTruck_ = t_.Var(10);
    oTrailer_ = t_.Var(10);
    t_.Blanks(61);
    t_.Lit("N");
    t_.Blanks(4);
    t_.Lit("N");
    t_.Zeros(14);
    t_.Blanks(24);
    t_.Lit("N");
    t_.Blanks(20);
    t_.Lit("NN ");
    oSlots_ = t_.record.size();
    for (int slot = 0; slot < 12; ++slot) {  // each slot unused: a row fills its items
      t_.Lit(noTrailer ? " " : "0");
      t_.Blanks(50);
    }
    t_.Blanks(320);
    t_.Lit("NN0000");
    t_.Blanks(24);
    t_.Zeros(10);
    t_.Blanks(55);
    t_.Zeros(10);
    t_.Blanks(3);
    t_.BlanksOrZeros(s["DelRelleno10"], 10);
    t_.Blanks(17);
    t_.Zeros(6);
    t_.Blanks(10);
    t_.Zeros(6);
    t_.Blanks(324);
    t_.BlanksOrZeros(s["DelRelleno14"], 14);
    t_.Blanks(50);
    t_.Zeros(6);
    t_.Blanks(212);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    Str type = row.Text(type_, "RecordType");
    if (IsBlank(type)) type = StrOf(tipoOrden_);
    PutCode(rec + oType_, type, "RecordType");
    Str supplier = row.Text(supplier_, "SupplierNumber");
    if (IsBlank(supplier)) supplier = StrOf(ciaIdProvee_);
    PutZeroFilled(rec + oSupplier_, Fitting(supplier, 10, "SupplierNumber"), 10);
    const long long order =
        Whole(row.Number(order_, "OrderNumber"), INT32_MIN, INT32_MAX, "OrderNumber");
    if (order < 0) Fail("OrderNumber %lld is negative", order);
    char digits[16];
    const int n = static_cast<int>(std::to_chars(digits, digits + 16, order).ptr - digits);
    PutZeroFilled(rec + oOrder_, {digits, n}, 10);
    PutKey(rec + oCustomer_, row, customer_, "CustomerNumber", 10);
    const Str account = row.Text(account_, "AccountNumber");
    if (IsBlankOrZero(account))
      std::memset(rec + oAccount_, '0', 10);
    else
      PutZeroFilled(rec + oAccount_, Fitting(account, 10, "AccountNumber"), 10);
    PutYymmdd(rec + oScheduled_, Today());
    PutYymmdd(rec + oDate_, row.Date(date_, "OrderDate"));
    PutHhmm(rec + oTime_, row.Date(time_, "OrderTime"));
    const Str driver = row.TextOrEmpty(driver_);
    if (sendDriver_) PutZeroFilled(rec + oDriver_, driver, 8);
    Str carrier = row.TextOrEmpty(carrier_);
    if (IsBlank(carrier)) carrier = {"0", 1};
    PutZeroFilled(rec + oCarrier_, Left(carrier, 7), 7);
    const Str truck = row.TextOrEmpty(truck_);
    const Str trailer = row.TextOrEmpty(trailer_);
    PutText(rec + oTruck_, truck, 10);
    PutText(rec + oTrailer_, IsBlankOrZero(trailer) ? truck : trailer, 10);
    // The items of the five groups: a group with a quantity is an item.
    int used = 0;
    for (int k = 0; k < 5; ++k) {
      const Str product = row.Text(product_[k], kProducts[k]);
      const double quantity = row.Number(quantity_[k], kQuantities[k]);
      if (!std::isfinite(quantity) || quantity < 0) Fail("column %s: no quantity", kQuantities[k]);
      if (quantity == 0) continue;
      const Str text = row.TextOrEmpty(compartment_[k]);
      double number = 0;
      if (!IsBlank(text) && !TextToReal(text, &number, OddNumber::kRead))
        Fail("%s: no number", kCompartments[k]);
      const long long compartment =
          IsBlank(text) ? 0 : Whole(number, INT16_MIN, INT16_MAX, kCompartments[k]);
      if (compartment < 1 || compartment > 12)
        Fail("column %s: no compartment (1 to 12)", kCompartments[k]);
      if (IsBlank(product)) Fail("column %s: no product", kProducts[k]);
      char* slot = rec + oSlots_ + 51 * used;
      slot[0] = trailerInUse_;
      if (compartments_) {
        if (compartment > 9) Fail("compartment %lld: one digit only", compartment);
        slot[1] = static_cast<char>('0' + compartment);
      }
      PutNumberOrText(slot + 3, product, 6);
      PutAmount(slot + 9, quantity, 6, "OrderQuantity", used + 1);
      ++used;
    }
  }

 private:
  // Today, read from the clock when the second changes.
  const DayTime& Today() {
    const time_t now = std::time(nullptr);
    if (now != todayAt_) {
      tm local{};
      localtime_r(&now, &local);
      today_ = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0};
      todayAt_ = now;
    }
    return today_;
  }

  static constexpr const char* kCompartments[5] = {"Compartment1", "Compartment2", "Compartment3",
                                                   "Compartment4", "Compartment5"};
  static constexpr const char* kProducts[5] = {"ProductID1", "ProductID2", "ProductID3",
                                               "ProductID4", "ProductID5"};
  static constexpr const char* kQuantities[5] = {
      "OrderQuantity1", "OrderQuantity2", "OrderQuantity3", "OrderQuantity4", "OrderQuantity5"};
  std::string tipoOrden_, ciaIdProvee_;
  bool sendDriver_ = true, compartments_ = false;
  char trailerInUse_ = ' ';
  int type_, supplier_, order_, customer_, account_, date_, time_, driver_, carrier_, truck_,
      trailer_;
  int compartment_[5], product_[5], quantity_[5];
  size_t oType_, oSupplier_, oOrder_, oCustomer_, oAccount_, oScheduled_, oDate_, oTime_, oDriver_,
      oCarrier_, oTruck_, oTrailer_, oSlots_;
  DayTime today_;
  time_t todayAt_ = -1;
};

// ---- Carrier

class CarrierLayout final : public Layout {
 public:
  CarrierLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : number_(c["CarrierNumber"]),
        name_(c["CarrierName"]),
        address_(c["Address"]),
        city_(c["City"]),
        phone_(c["Phone"]) {
    const SettingDate expires = s.Date("VkFechaVence");
    StartHeader(c, recordType);
    t_.NumberOrText(s["VkTerminal"], 7);
    oNumber_ = t_.Var(7);
    oName_ = t_.Var(50);
    t_.OptionChar(s["CarTrailerRequired"], '0');
    t_.OptionChar(s["CarTruckRequired"], '0');
    t_.Lit("00002359YYYYYYY");
    t_.OptionChar(s["CarEntryType"], 'D');
    t_.OptionChar(s["CarCarrierType"], 'T');
    t_.Date(expires);
    t_.Blanks(4);
    t_.Lit("N");
    t_.OptionZeroFilled(s["CarLockoutDate"], 6);
    t_.Blanks(80);
    oAddress_ = t_.Var(50);
    oCity_ = t_.Var(50);
    t_.Blanks(12);
    oPhone_ = t_.Var(20);
    t_.Blanks(20);
    t_.OptionZeroFilled(s["CarLiabilityAmount"], 9);
    t_.Lit("N");
    t_.Blanks(7);
    t_.OptionZeroFilled(s["CarVehicleLiabExpiration"], 6);
    t_.OptionZeroFilled(s["CarVehicleLiabAmount"], 9);
    t_.OptionZeroFilled(s["CarExcessLiabExpiration"], 6);
    t_.OptionZeroFilled(s["CarExcessLiabAmount"], 9);
    t_.OptionZeroFilled(s["CarWorkerCompExpiration"], 6);
    t_.OptionZeroFilled(s["CarWorkerCompExpense"], 9);
    t_.Lit("N");
    t_.OptionZeroFilled(s["CarHostLockoutDate"], 6);
    t_.Blanks(40);
    t_.Text(s["CarHostRouteCode"], 5);
    {
      const std::string& required = s["CarPOReleaseRequired"];
      if (Units(StrOf(required)) == 1)
        t_.Text(required, 1);
      else if (IsBlank(StrOf(required)))
        t_.Blanks(1);
      else
        t_.Lit("N");
    }
    t_.Date(expires);
    t_.OptionZeroFilled(s["CarGeneralAmount"], 9);
    t_.Blanks(16);
    t_.Lit("NN");
    t_.Blanks(150);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    PutNumberOrText(rec + oNumber_, Left(row.Text(number_, "CarrierNumber"), 7), 7);
    PutText(rec + oName_, row.Text(name_, "CarrierName"), 50);
    PutText(rec + oAddress_, row.TextOrEmpty(address_), 50);
    PutText(rec + oCity_, row.TextOrEmpty(city_), 50);
    PutText(rec + oPhone_, row.TextOrEmpty(phone_), 20);
  }

 private:
  int number_, name_, address_, city_, phone_;
  size_t oNumber_, oName_, oAddress_, oCity_, oPhone_;
};

// ---- Customer, Account and Supplier

// What the three share: a name in 50 and 10 positions, an address, a
// city, a phone, a contact, and the two dates.
class PartyLayout : public Layout {
 protected:
  PartyLayout(const Columns& c, const Settings& s, const char* address)
      : name_(-1),
        address_(c[address]),
        city_(c["City"]),
        phone_(c["Phone"]),
        contact_(c["ContactName"]),
        effective_(c["EffectiveDate"]),
        expiry_(c["ExpirationDate"]),
        fecha_(s.Date("VkFecha")),
        vence_(s.Date("VkFechaVence")) {}

  // EffectiveDate: the column's day, else the settings' date.
  void PutEffective(const Row& row, char* rec) const {
    DayTime d;
    if (ReadDate(row.TextOrEmpty(effective_), &d)) {
      PutYymmdd(rec + oEffective_, d);
      return;
    }
    if (!fecha_.valid) Fail("VkFecha is no date");
    PutYymmdd(rec + oEffective_, fecha_.day);
  }
  // ExpirationDate: a Null is the settings' expiry; any other text must be
  // a day.
  void PutExpiry(const Row& row, char* rec) const {
    if (row.IsNull(expiry_)) {
      if (!vence_.valid) Fail("VkFechaVence is no date");
      PutYymmdd(rec + oExpiry_, vence_.day);
      return;
    }
    DayTime d;
    if (!ReadDate(row.TextOrEmpty(expiry_), &d)) Fail("ExpirationDate is no date");
    PutYymmdd(rec + oExpiry_, d);
  }
  // The fields from the name to the contact: the name in 50 and in 10
  // positions, the address, the city, the country (before the phone, or
  // after it when `phoneFirst`), the phone and the contact.
  void NameToContact(const Settings& s, bool phoneFirst) {
    oName_ = t_.Var(50);
    oShort_ = t_.Var(10);
    t_.Blanks(100);
    oAddress_ = t_.Var(50);
    t_.Blanks(50);
    oCity_ = t_.Var(50);
    t_.Blanks(12);
    if (!phoneFirst) t_.Text(s["VkPais"], 2);
    oPhone_ = t_.Var(20);
    if (phoneFirst) t_.Text(s["VkPais"], 2);
    t_.Blanks(60);
    oContact_ = t_.Var(50);
  }
  // The row's name (from the column `column`) to its contact, and its
  // EffectiveDate.
  void PutNameToEffective(const Row& row, const char* column, char* rec) const {
    const Str name = row.Text(name_, column);
    PutText(rec + oName_, name, 50);
    PutText(rec + oShort_, name, 10);
    PutText(rec + oAddress_, row.TextOrEmpty(address_), 50);
    PutText(rec + oCity_, row.TextOrEmpty(city_), 50);
    PutText(rec + oPhone_, row.TextOrEmpty(phone_), 20);
    PutText(rec + oContact_, row.TextOrEmpty(contact_), 50);
    PutEffective(row, rec);
  }

  int name_, address_, city_, phone_, contact_, effective_, expiry_;
  SettingDate fecha_, vence_;
  size_t oName_ = 0, oShort_ = 0, oAddress_ = 0, oCity_ = 0, oPhone_ = 0, oContact_ = 0,
         oEffective_ = 0, oExpiry_ = 0;
};

class CustomerLayout final : public PartyLayout {
 public:
  CustomerLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : PartyLayout(c, s, "AddressLine1"), type_(c["CustomerType"]), number_(c["CustomerNumber"]) {
    name_ = c["CustomerName"];
    StartHeader(c, recordType);
    t_.ZeroFilled(s["VkProvedor"], 10);
    oNumber_ = t_.Var(10);
    oType_ = t_.Var(1);
    NameToContact(s, false);
    oEffective_ = t_.Var(6);
    oExpiry_ = t_.Var(6);
    t_.Lit("N000000");
    t_.Blanks(140);
    t_.Lit("N");
    t_.Blanks(112);
    t_.Lit("N");
    t_.Blanks(94);
    t_.Text(s["VkIsoLeng"], 8);
    t_.Blanks(30);
    t_.Lit("Y ");
    t_.Blanks(619);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    PutKey(rec + oNumber_, row, number_, "CustomerNumber", 10);
    PutCode(rec + oType_, row.TextOrEmpty(type_), "CustomerType");
    PutNameToEffective(row, "CustomerName", rec);
    PutExpiry(row, rec);
  }

 private:
  int type_, number_;
  size_t oNumber_, oType_;
};

class AccountLayout final : public PartyLayout {
 public:
  AccountLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : PartyLayout(c, s, "Address1"),
        type_(c["AccountType"]),
        number_(c["CustomerNumber"]),
        account_(c["AccountNumber"]) {
    name_ = c["AccountName"];
    StartHeader(c, recordType);
    t_.ZeroFilled(s["VkProvedor"], 10);
    oNumber_ = t_.Var(10);
    oAccount_ = t_.Var(10);
    oType_ = t_.Var(1);
    NameToContact(s, false);
    t_.Blanks(80);
    t_.Lit("N");
    oEffective_ = t_.Var(6);
    oExpiry_ = t_.Var(6);
    t_.Lit("N000000");
    t_.Blanks(210);
    t_.Lit("N");
    t_.Blanks(102);
    t_.Lit("N");
    t_.Blanks(59);
    t_.Lit("YBNNNN");
    t_.Blanks(208);
    t_.Lit("Y");
    t_.Blanks(327);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    PutKey(rec + oNumber_, row, number_, "CustomerNumber", 10);
    PutKey(rec + oAccount_, row, account_, "AccountNumber", 10);
    PutCode(rec + oType_, row.TextOrEmpty(type_), "AccountType");
    PutNameToEffective(row, "AccountName", rec);
    // A blank expiry, or one that is no date, is the settings' expiry.
    DayTime d;
    if (const Str expiry = row.TextOrEmpty(expiry_); IsBlank(expiry) || !ReadDate(expiry, &d)) {
      if (!vence_.valid) Fail("VkFechaVence is no date");
      d = vence_.day;
    }
    PutYymmdd(rec + oExpiry_, d);
  }

 private:
  int type_, number_, account_;
  size_t oNumber_, oAccount_, oType_;
};

class SupplierLayout final : public PartyLayout {
 public:
  SupplierLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : PartyLayout(c, s, "Address1"),
        type_(c["SupplierType"]),
        number_(c["SupplierNumber"]),
        tipoProvee_(s["VkTipoProvee"]) {
    name_ = c["SupplierName"];
    StartHeader(c, recordType);
    oNumber_ = t_.Var(10);
    oType_ = t_.Var(1);
    NameToContact(s, true);
    oEffective_ = t_.Var(6);
    oExpiry_ = t_.Var(6);
    t_.Lit("N000000");
    t_.Blanks(331);
    t_.Text(s["VkIsoLeng"], 8);
    t_.Blanks(678);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    Str type = row.Text(type_, "SupplierType");
    if (IsBlank(type)) type = StrOf(tipoProvee_);
    PutKey(rec + oNumber_, row, number_, "SupplierNumber", 10);
    PutCode(rec + oType_, type, "SupplierType");
    PutNameToEffective(row, "SupplierName", rec);
    PutExpiry(row, rec);
  }

 private:
  int type_, number_;
  std::string tipoProvee_;
  size_t oNumber_, oType_;
};

// ---- Driver

class DriverLayout final : public Layout {
 public:
  DriverLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : number_(c["DriverNumber"]),
        name_(c["DriverName"]),
        carrier_(c["CarrierNumber"]),
        card_(c["CardNumber"]),
        licence_(c["LicenseNumber"]),
        licenceExpiry_(c["LicenseExpiration"]),
        lastLoad_(c["LastLoadDate"]),
        updated_(c["UpdateDate"]),
        vence_(s.Date("VkFechaVence")),
        sequence_(s["DrvCardSequence"]),
        sendLicence_(!IsBlank(StrOf(s["DrvEnviaLicencia"]))) {
    StartHeader(c, recordType);
    t_.NumberOrText(s["VkTerminal"], 7);
    oNumber_ = t_.Var(8);
    oName_ = t_.Var(50);
    oCard_ = t_.Var(8);
    std::memset(t_.At(oCard_), '0', 8);  // a card number that is no number
    oSequence_ = t_.Var(9);
    if (!IsBlank(StrOf(sequence_))) PutZeroFilled(t_.At(oSequence_), StrOf(sequence_), 9);
    t_.Lit("01");
    t_.ZeroFilled(s["VkTerminal"], 7);
    oLicence_ = t_.Var(20);
    t_.Lit("A0");
    t_.OptionChar(s["DrvTrailerRequired"], '3');
    t_.Lit("N");
    t_.Lit("0000");
    t_.Lit("00012359");
    t_.Lit("YYYYYYY");
    oCarrier_ = t_.Var(7);
    t_.Zeros(10);
    t_.Zeros(30);
    t_.Lit("YNNN000000");
    t_.Blanks(40);
    for (int i = 0; i < 9; ++i) t_.Date(vence_);
    t_.Blanks(10);
    oLastLoad_ = t_.Var(6);
    t_.Lit("0000");
    t_.OptionChar(s["DrvLanguage"], 'S');
    oLicenceExpiry_ = t_.Var(6);
    t_.Lit(" NN");
    t_.Blanks(10);
    t_.Lit("NNNN");
    t_.Blanks(28);
    for (int i = 0; i < 5; ++i) {
      t_.Blanks(1);
      t_.Zeros(4);
    }
    t_.Zeros(50);
    t_.Zeros(16);
    for (int i = 0; i < 5; ++i) {
      t_.Blanks(7);
      t_.Zeros(12);
    }
    t_.Lit("N000000");
    t_.Blanks(253);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    PutNumericAlone(rec + oNumber_, row.Text(number_, "DriverNumber"), 8);
    PutText(rec + oName_, row.Text(name_, "DriverName"), 50);
    const Str carrier = row.TextOrEmpty(carrier_);
    PutZeroFilled(rec + oCarrier_, IsBlankOrZero(carrier) ? Str{"0000003", 7} : Left(carrier, 7),
                  7);
    Str card = row.TextOrEmpty(card_);
    if (Units(card) > 8) card = Right(card, 8);
    if (!IsBlank(card) && IsNumeric(card)) {
      PutZeroFilled(rec + oCard_, card, 8);
      if (!IsBlank(StrOf(sequence_))) PutZeroFilled(rec + oSequence_, card, 9);
    }
    if (sendLicence_) PutText(rec + oLicence_, row.TextOrEmpty(licence_), 20);
    const DayTime lastLoad = row.IsNull(lastLoad_) ? row.Date(updated_, "UpdateDate")
                                                   : row.Date(lastLoad_, "LastLoadDate");
    PutYymmdd(rec + oLastLoad_, lastLoad);
    DayTime expiry;
    if (!ReadDate(row.TextOrEmpty(licenceExpiry_), &expiry)) expiry = vence_.day;
    PutYymmdd(rec + oLicenceExpiry_, expiry);
  }

 private:
  int number_, name_, carrier_, card_, licence_, licenceExpiry_, lastLoad_, updated_;
  SettingDate vence_;
  std::string sequence_;
  bool sendLicence_;
  size_t oNumber_, oName_, oCard_, oSequence_, oLicence_, oCarrier_, oLastLoad_, oLicenceExpiry_;
};

// ---- Vehicle

class VehicleLayout final : public Layout {
 public:
  VehicleLayout(const Columns& c, const Settings& s, const std::string& recordType)
      : plate_(c["VehicleNumber"]),
        compartments_(c["NumberofCompartments"]),
        carrier_(c["CarrierNumber"]) {
    for (int k = 0; k < 5; ++k) size_[k] = c[kSizes[k]];
    const SettingDate expires = s.Date("VkFechaVence");
    StartHeader(c, recordType);
    t_.NumberOrText(s["VkTerminal"], 7);
    oCarrier_ = t_.Var(7);
    oPlate_ = t_.Var(10);
    t_.Blanks(34);
    for (int i = 0; i < 2; ++i) t_.Date(expires);
    t_.Blanks(10);
    for (int i = 0; i < 5; ++i) t_.Date(expires);
    t_.ZeroFilled(s["VkTerminal"], 7);
    t_.Lit("N000000");
    t_.Blanks(40);
    t_.Lit("2");
    t_.Zeros(47);
    t_.Lit("N");
    for (int i = 0; i < 2; ++i) t_.Date(expires);
    t_.Zeros(6);
    for (int i = 0; i < 3; ++i) t_.Date(expires);
    t_.Lit("N");
    t_.Blanks(11);
    t_.Lit("NNNNN");
    t_.Blanks(10);
    t_.Lit("N");
    t_.Blanks(7);
    t_.Zeros(12);
    t_.Lit("YN");
    t_.Zeros(10);
    t_.Lit("ON");
    t_.Zeros(20);
    t_.Lit("NN");
    t_.Blanks(23);
    t_.Zeros(10);
    t_.Blanks(37);
    t_.Lit("Y");
    oCompartments_ = t_.Var(2);
    t_.Blanks(268);
    t_.Zeros(12);
    for (int k = 0; k < 5; ++k) {
      oSize_[k] = t_.Var(5);
      t_.Zeros(16);
    }
    t_.Zeros(7 * 21);
    t_.Blanks(63);
  }

  void Fill(const Row& row, char* rec) override {
    Action(row, rec);
    PutNumberOrText(rec + oCarrier_, Left(row.TextOrEmpty(carrier_), 7), 7);
    PutText(rec + oPlate_, row.Text(plate_, "VehicleNumber"), 10);
    PutZeroFilled(rec + oCompartments_, row.Text(compartments_, "NumberofCompartments"), 2);
    for (int k = 0; k < 5; ++k)
      PutAmount(rec + oSize_[k], row.Number(size_[k], kSizes[k]), 5, "Compart%dSize", k + 1);
  }

 private:
  static constexpr const char* kSizes[5] = {"Compart1Size", "Compart2Size", "Compart3Size",
                                            "Compart4Size", "Compart5Size"};
  int plate_, compartments_, carrier_, size_[5];
  size_t oCarrier_, oPlate_, oCompartments_, oSize_[5];
};

// The layout of the staging table `table`.
std::unique_ptr<Layout> LayoutFor(const std::string& table, const Columns& c, const Settings& s,
                                  const std::string& recordType) {
  if (table == "Account") return std::make_unique<AccountLayout>(c, s, recordType);
  if (table == "Carrier") return std::make_unique<CarrierLayout>(c, s, recordType);
  if (table == "Customer") return std::make_unique<CustomerLayout>(c, s, recordType);
  if (table == "Delivery") return std::make_unique<DeliveryLayout>(c, s, recordType);
  if (table == "Driver") return std::make_unique<DriverLayout>(c, s, recordType);
  if (table == "Supplier") return std::make_unique<SupplierLayout>(c, s, recordType);
  if (table == "Vehicle") return std::make_unique<VehicleLayout>(c, s, recordType);
  Fail("no layout for the table %s", table.c_str());
}

}  // namespace

struct RecordBuilder::Impl {
  std::unique_ptr<Layout> layout;
  std::string record;
};

RecordBuilder::RecordBuilder(const std::string& table, const std::vector<std::string>& columns,
                             const LimitJob& job)
    : impl_(std::make_unique<Impl>()) {
  const Settings settings{job};
  impl_->layout = LayoutFor(table, Columns(columns), settings, settings[(table + ".type").c_str()]);
  impl_->record = impl_->layout->record();
  if (impl_->record.size() != std::stoul(settings[(table + ".length").c_str()]))
    Fail("the %s template has %zu positions, not %s", table.c_str(), impl_->record.size(),
         settings[(table + ".length").c_str()].c_str());
  impl_->record += "\r\n";
}

RecordBuilder::~RecordBuilder() = default;

const std::string& RecordBuilder::Template() const { return impl_->record; }

void RecordBuilder::Fill(const Cell* cells, const char* bytes, char* rec) const {
  impl_->layout->Fill(Row(cells, bytes), rec);
}

int RealText(double v, char* to) { return RealTextOf(v, to); }

namespace {

// ------------------------------------------------------------ the file

FileIdentity IdentityOf(int fd) {
  struct statx sx {};
  if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE | STATX_BTIME, &sx) != 0)
    Fail("statx: %s", std::strerror(errno));
  FileIdentity id;
  id.device = static_cast<unsigned long long>(sx.stx_dev_major) << 32 | sx.stx_dev_minor;
  id.inode = sx.stx_ino;
  id.size = static_cast<long long>(sx.stx_size);
  if (sx.stx_mask & STATX_BTIME)
    id.birth = sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec;
  return id;
}

// The SHA-256, in hex, of the last 4,096 bytes before `length`.
std::string TailDigestOf(int fd, long long length) {
  const long long from = length > 4096 ? length - 4096 : 0;
  unsigned char bytes[4096];
  const auto count = static_cast<size_t>(length - from);
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, bytes + done, count - done, static_cast<off_t>(from) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::string();  // shorter than committed: not the same content
    done += static_cast<size_t>(n);
  }
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(bytes, count, digest);
  std::string hex(2 * SHA256_DIGEST_LENGTH, ' ');
  for (int i = 0; i < SHA256_DIGEST_LENGTH; ++i) {
    hex[2 * i] = "0123456789abcdef"[digest[i] >> 4];
    hex[2 * i + 1] = "0123456789abcdef"[digest[i] & 15];
  }
  return hex;
}

std::string NowText() {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d %H:%M:%S", &local);
  return text;
}

// The journal's row of the flat file.
class Journal {
 public:
  Journal(Db& db, std::string flatFile) : db_(db), flatFile_(std::move(flatFile)) {
    update_ = Statement(db.Prepare(
        "UPDATE VykPassJournal SET FileDevice=?, FileInode=?, FileBirth=?, CommittedLength=?, "
        "TailDigest=?, PassActive=?, PassPid=?, UpdateDate=? WHERE FlatFile=?"));
  }
  // Moves the row on to the open file as it stands, in the transaction
  // open (one of its own when `own`).
  void Write(const PassFile& file, bool active, bool own) {
    const FileIdentity id = file.Identity();
    const std::string digest = file.TailDigest(id.size);
    const std::string now = NowText();
    const auto bind = [&](sqlite3_stmt* st) {
      sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(id.device));
      sqlite3_bind_int64(st, 2, static_cast<sqlite3_int64>(id.inode));
      sqlite3_bind_int64(st, 3, id.birth);
      sqlite3_bind_int64(st, 4, id.size);
      sqlite3_bind_text(st, 5, digest.c_str(), static_cast<int>(digest.size()), SQLITE_STATIC);
      sqlite3_bind_int(st, 6, active ? 1 : 0);
      sqlite3_bind_int64(st, 7, getpid());
      sqlite3_bind_text(st, 8, now.c_str(), static_cast<int>(now.size()), SQLITE_STATIC);
      sqlite3_bind_text(st, 9, flatFile_.c_str(), static_cast<int>(flatFile_.size()),
                        SQLITE_STATIC);
    };
    if (own) db_.Exec("BEGIN IMMEDIATE");
    bind(update_);
    db_.Run(update_);
    if (sqlite3_changes(db_.handle()) == 0) {  // the file's first pass
      Statement insert(db_.Prepare(
          "INSERT INTO VykPassJournal (FileDevice, FileInode, FileBirth, CommittedLength, "
          "TailDigest, PassActive, PassPid, UpdateDate, FlatFile) VALUES (?,?,?,?,?,?,?,?,?)"));
      bind(insert);
      db_.Run(insert);
    }
    if (own) db_.Exec("COMMIT");
  }

 private:
  Db& db_;
  std::string flatFile_;
  Statement update_;
};

// The held rows of a table: looked up only while there is one.
class HeldRows {
 public:
  HeldRows(Db& db, const std::string& table) {
    Statement list(db.Prepare(
        "SELECT RowKey, BusinessKey FROM VykHeldRows WHERE TableName=? ORDER BY FirstHeld, "
        "TableName, RowKey"));
    sqlite3_bind_text(list, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_STATIC);
    while (sqlite3_step(list) == SQLITE_ROW)
      keys_.insert(std::stoll(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))));
  }
  bool empty() const { return keys_.empty(); }
  // Whether the row is listed; a listed row written leaves the list in the
  // batch that marks it. A row that waits behind one (same business key)
  // is beyond this program: it never holds rows back.
  bool IsHeld(long long key) const { return keys_.count(key) > 0; }

 private:
  std::unordered_set<long long> keys_;
};

// The statement text of a SELECT cut at its condition: the columns with
// FROM, and the ORDER BY.
void SplitSelect(const std::string& select, std::string* columns, std::string* orderBy) {
  const std::string where = " WHERE StatusFlag=0";
  const size_t at = select.find(where);
  if (at == std::string::npos) Fail("a SELECT without its condition: %s", select.c_str());
  *columns = select.substr(0, at);
  *orderBy = select.substr(at + where.size());
}

// The names of a comma-separated list.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> names;
  for (size_t from = 0; from <= list.size();) {
    const size_t comma = std::min(list.find(',', from), list.size());
    if (comma > from) names.push_back(list.substr(from, comma - from));
    from = comma + 1;
  }
  return names;
}

std::string Marks(int count) {
  std::string marks = "?";
  for (int i = 1; i < count; ++i) marks += ",?";
  return marks;
}

double Milliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

constexpr int kPageRows = 200;
constexpr int kBatchRows = 1000;
constexpr double kBatchMs = 250;

// The page of rows: their values and bytes, and for each key of the page
// the row read for it (-1: gone since the selection).
struct Page {
  std::vector<Cell> cells;
  std::vector<char> bytes;
  std::vector<int> rowOf;
  std::vector<std::pair<long long, int>> sorted;  // the page's keys, ascending, with their place
  int columns = 0;
};

// Reads the rows of `keys` through `select` (bound to them) into `page`.
void ReadPage(sqlite3_stmt* select, const long long* keys, int count, Page* page) {
  for (int i = 0; i < count; ++i) sqlite3_bind_int64(select, i + 1, keys[i]);
  page->cells.clear();
  page->bytes.clear();
  page->rowOf.assign(static_cast<size_t>(count), -1);
  page->sorted.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) page->sorted[static_cast<size_t>(i)] = {keys[i], i};
  std::sort(page->sorted.begin(), page->sorted.end());
  const int columns = page->columns;
  int rows = 0;
  size_t next = 0;  // in sorted: rows come back in key order
  int rc = 0;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      Cell cell;
      cell.type = sqlite3_column_type(select, c);
      cell.at = page->bytes.size();
      if (cell.type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(select, c);
        cell.number = static_cast<double>(v);
        char text[24];
        cell.n = static_cast<int>(std::to_chars(text, text + 24, v).ptr - text);
        page->bytes.insert(page->bytes.end(), text, text + cell.n);
      } else if (cell.type == SQLITE_FLOAT) {
        cell.number = sqlite3_column_double(select, c);
        char text[64];
        cell.n = RealTextOf(cell.number, text);
        page->bytes.insert(page->bytes.end(), text, text + cell.n);
      } else if (cell.type != SQLITE_NULL) {
        const auto* text = static_cast<const char*>(
            cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(select, c))
                                     : sqlite3_column_blob(select, c));
        cell.n = sqlite3_column_bytes(select, c);
        page->bytes.insert(page->bytes.end(), text, text + cell.n);
      }
      page->cells.push_back(cell);
    }
    const long long key = sqlite3_column_int64(select, 0);
    if (next >= page->sorted.size() || page->sorted[next].first != key)
      next = static_cast<size_t>(
          std::lower_bound(page->sorted.begin(), page->sorted.end(), std::make_pair(key, 0)) -
          page->sorted.begin());
    if (next < page->sorted.size() && page->sorted[next].first == key)
      page->rowOf[static_cast<size_t>(page->sorted[next].second)] = rows;
    ++next;
    ++rows;
  }
  if (rc != SQLITE_DONE) Fail("page: %s", sqlite3_errmsg(sqlite3_db_handle(select)));
  sqlite3_reset(select);
}

}  // namespace

PassFile::PassFile(const std::string& folder, const std::string& name) : path_(folder + name) {
  // The claim: the lock file beside the flat file, locked and marked.
  lock_ = open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0) Fail("the flat file is claimed");
  char left[512];
  if (pread(lock_, left, sizeof left, 0) > 0) Fail("a writer left its marker: not handled here");
  const std::string marker = "pass " + std::to_string(getpid()) + "\n";
  Mark(marker);
  // The flat file, its folder flushed when it is new.
  struct stat before {};
  const bool existed = lstat(path_.c_str(), &before) == 0;
  if (existed && !S_ISREG(before.st_mode)) Fail("the flat file is no regular file");
  fd_ = open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  struct stat opened {};
  if (fd_ < 0 || fstat(fd_, &opened) != 0) Fail("cannot open %s", path_.c_str());
  device_ = opened.st_dev;
  inode_ = opened.st_ino;
  if (!existed) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      fsync(dir);
      close(dir);
    }
  }
  const FileIdentity id = Identity();
  Mark(marker + "file " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
       std::to_string(id.birth) + "\n");
}

PassFile::~PassFile() {
  close(fd_);
  if (ftruncate(lock_, 0) != 0 || fdatasync(lock_) != 0)
    Fail("the lock file: %s", std::strerror(errno));
  flock(lock_, LOCK_UN);
  close(lock_);
}

void PassFile::Mark(const std::string& text) const {
  if (ftruncate(lock_, 0) != 0 ||
      pwrite(lock_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
      fdatasync(lock_) != 0)
    Fail("the lock file: %s", std::strerror(errno));
}

bool PassFile::Named() const {
  struct stat named {};
  return lstat(path_.c_str(), &named) == 0 && named.st_dev == device_ && named.st_ino == inode_;
}

void PassFile::Write(const char* bytes, size_t size) const {
  const ssize_t n = write(fd_, bytes, size);
  if (n != static_cast<ssize_t>(size)) Fail("write: %s", std::strerror(errno));
  if (!Named()) Fail("the flat file was taken: not followed here");
}

void PassFile::Sync() const {
  if (fdatasync(fd_) != 0) Fail("fdatasync: %s", std::strerror(errno));
}

FileIdentity PassFile::Identity() const { return IdentityOf(fd_); }

std::string PassFile::TailDigest(long long length) const { return TailDigestOf(fd_, length); }

bool PassFile::CutBack(const FileIdentity& then, long long committed,
                       const std::string& digest) const {
  const FileIdentity now = Identity();
  if (then.device != now.device || then.inode != now.inode || then.birth != now.birth ||
      now.size <= committed || TailDigest(committed) != digest)
    return false;
  if (ftruncate(fd_, committed) != 0 || fdatasync(fd_) != 0)
    Fail("cutting back: %s", std::strerror(errno));
  return true;
}

std::string Now() { return NowText(); }

long long RunSqliteLimit(const std::string& folder, const LimitJob& all, Marking marking) {
  const Settings settings{all};
  const std::string flatPath = folder + settings["VkFilename"];
  const PassFile file(folder, settings["VkFilename"]);
  Db db(folder + "staging.db", SQLITE_OPEN_READWRITE, ": ");
  db.Exec("PRAGMA journal_mode=WAL");
  db.Exec("PRAGMA synchronous=FULL");
  db.Exec(settings["sql.journal"].c_str());
  db.Exec(settings["sql.held"].c_str());

  // The journal: what a killed pass left is cut back, then a pass writes.
  Journal journal(db, flatPath);
  {
    Statement read(db.Prepare(
        "SELECT FileDevice, FileInode, FileBirth, CommittedLength, TailDigest, PassActive "
        "FROM VykPassJournal WHERE FlatFile=?"));
    sqlite3_bind_text(read, 1, flatPath.c_str(), static_cast<int>(flatPath.size()), SQLITE_STATIC);
    if (sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int(read, 5) != 0) {
      FileIdentity then;
      then.device = static_cast<unsigned long long>(sqlite3_column_int64(read, 0));
      then.inode = static_cast<unsigned long long>(sqlite3_column_int64(read, 1));
      then.birth = sqlite3_column_int64(read, 2);
      const auto* digest = reinterpret_cast<const char*>(sqlite3_column_text(read, 4));
      file.CutBack(then, sqlite3_column_int64(read, 3), digest ? digest : "");
    }
  }
  journal.Write(file, true, true);

  Statement begin(db.Prepare("BEGIN IMMEDIATE"));
  Statement commit(db.Prepare("COMMIT"));
  long long marked = 0;
  std::vector<long long> keys;
  std::vector<char> records;
  std::vector<long long> batchKeys;
  std::vector<bool> batchHeld;
  Page page;
  for (const std::string& table : Split(settings["tables"])) {
    const std::string& key = settings[(table + ".key").c_str()];
    std::string columns, orderBy;
    SplitSelect(settings[(table + ".select").c_str()], &columns, &orderBy);

    const HeldRows held(db, table);
    // The keys of the selection, in its order.
    keys.clear();
    {
      Statement select(
          db.Prepare("SELECT " + key + " FROM " + table + " WHERE StatusFlag=0" + orderBy));
      while (sqlite3_step(select) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(select, 0));
    }
    if (keys.empty()) continue;
    Statement pageSelect(db.Prepare(columns + " WHERE " + key + " IN (" + Marks(kPageRows) + ")"));
    Statement shortPage;  // the last page, when shorter
    std::vector<std::string> names;
    for (int i = 0; i < sqlite3_column_count(pageSelect); ++i)
      names.emplace_back(sqlite3_column_name(pageSelect, i));
    if (names[0] != key) Fail("the SELECT of %s does not start with its key", table.c_str());
    page.columns = static_cast<int>(names.size());
    const RecordBuilder builder(table, names, all);
    const std::string& templ = builder.Template();
    const size_t length = templ.size();
    records.resize(length * kBatchRows);

    const std::string update = "UPDATE " + table + " SET StatusFlag=1 WHERE " + key;
    Statement mark(db.Prepare(marking == Marking::kSetBased
                                  ? update + " IN (" + Marks(kBatchRows) + ")"
                                  : update + "=?"));
    Statement release(db.Prepare("DELETE FROM VykHeldRows WHERE TableName=? AND RowKey=?"));

    size_t next = 0;       // the next key of the selection
    size_t pageStart = 0;  // the keys of the page read
    size_t pageEnd = 0;
    while (next < keys.size()) {
      // The batch's records, built first.
      batchKeys.clear();
      batchHeld.clear();
      const double started = Milliseconds();
      while (next < keys.size() && batchKeys.size() < kBatchRows &&
             Milliseconds() - started < kBatchMs) {
        if (next >= pageEnd) {
          pageStart = next;
          pageEnd = std::min(keys.size(), next + kPageRows);
          const int count = static_cast<int>(pageEnd - pageStart);
          sqlite3_stmt* st = pageSelect;
          if (count < kPageRows) {
            shortPage =
                Statement(db.Prepare(columns + " WHERE " + key + " IN (" + Marks(count) + ")"));
            st = shortPage;
          }
          ReadPage(st, keys.data() + pageStart, count, &page);
        }
        const int at = page.rowOf[next - pageStart];
        const long long rowKey = keys[next++];
        if (at < 0) continue;  // deleted since the selection
        const bool wasHeld = !held.empty() && held.IsHeld(rowKey);
        char* rec = records.data() + length * batchKeys.size();
        std::memcpy(rec, templ.data(), length);
        builder.Fill(page.cells.data() + static_cast<size_t>(at) * page.columns, page.bytes.data(),
                     rec);
        batchKeys.push_back(rowKey);
        batchHeld.push_back(wasHeld);
      }
      if (batchKeys.empty()) continue;

      // Under the write lock: written, flushed, marked, the journal, committed.
      db.Run(begin);
      if (!file.Named()) Fail("the flat file was taken: not followed here");
      for (size_t i = 0; i < batchKeys.size(); ++i) file.Write(records.data() + length * i, length);
      file.Sync();
      if (marking == Marking::kSetBased) {
        for (int i = 0; i < kBatchRows; ++i)
          sqlite3_bind_int64(mark, i + 1,
                             batchKeys[std::min(static_cast<size_t>(i), batchKeys.size() - 1)]);
        db.Run(mark);
      } else {
        for (const long long k : batchKeys) {
          sqlite3_bind_int64(mark, 1, k);
          db.Run(mark);
        }
      }
      for (size_t i = 0; i < batchKeys.size(); ++i) {
        if (!batchHeld[i]) continue;
        const std::string text = std::to_string(batchKeys[i]);
        sqlite3_bind_text(release, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_STATIC);
        sqlite3_bind_text(release, 2, text.c_str(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        db.Run(release);
      }
      journal.Write(file, true, false);
      db.Run(commit);
      marked += static_cast<long long>(batchKeys.size());
    }
  }
  // The pass is over.
  journal.Write(file, false, true);
  return marked;
}

}  // namespace bench
