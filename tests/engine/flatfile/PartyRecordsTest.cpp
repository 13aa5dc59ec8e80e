// The Account (1550), Customer (1551) and Supplier (1551) records: three
// layouts that share most fields in different places and orders.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Account.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Supplier.h"
#include "engine/flatfile/RecordSupport.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

// Longer than 10 characters on purpose: the records repeat the start of the name in a field of 10,
// here "Estación L".
const QString kName = "Estación La Peña";  // 16 characters
const QString kAddress = "Calle 10 # 5-20";
const QString kPhone = "6023334444";
const QString kContact = "Ana Gómez";

// The three rows share the base PartyValues, so one set of values can fill them all and the tests
// show where each record places it. FillParty goes back to known values, a test changes one of
// them, and the builder of the party under test writes the result.
class PartyRecordsTest : public RecordTest {
 protected:
  entities::AccountValues account;
  entities::CustomerValues customer;
  entities::SupplierValues supplier;

  // Each party's values (the same but for the type: the account's "R", the
  // others' "C"), set again from the start.
  std::function<void(Engine&)> FillParty = [this](Engine& e) {
    // Account and Customer write this setting as ten digits at 51, "0000000001". Supplier has its
    // own number there instead.
    e.p.VkProvedor = "1";
    e.p.VkPais = "CO";
    e.p.VkIsoLeng = "es";
    e.p.VkFecha = regional::MakeDateTime({2024, 3, 15});
    entities::PartyValues v;
    v.number = "900123";
    v.name = kName;
    v.address = kAddress;
    v.city = "Cali";
    v.phone = kPhone;
    v.contact = kContact;
    // Dates are given day first and written as year, month and day in two digits each:
    // "01/02/2020" becomes "200201" and "31/12/2078" becomes "781231".
    v.effective = "01/02/2020";
    v.expiry = "31/12/2078";
    v.type = "C";
    // The cast assigns only the shared part, so members that belong to one party alone are left as
    // they were. The type is changed to "R" after these two copies and before the account's, or
    // all three would get the same code.
    static_cast<entities::PartyValues&>(customer) = v;
    static_cast<entities::PartyValues&>(supplier) = v;
    v.type = "R";
    static_cast<entities::PartyValues&>(account) = v;
    // Not part of the shared values, so it is set on its own. It appears as "0000000007" at 71 of
    // the Account record.
    account.account = "7";
  };
  // Sets a value of all three parties.
  void All(QString entities::PartyValues::*field, const QString& value) {
    // The pointer names a member of the shared base, so the same one works on all three rows. Call
    // it after FillParty, which would overwrite the value.
    account.*field = value;
    customer.*field = value;
    supplier.*field = value;
  }
  template <typename V>
  Builder Graba(V& v, EntityId entity) {
    // Refers to the row and does not copy it, so the changes that FillParty and the cases make
    // later are seen. The header is taken from VkDbsName when the builder runs.
    return [this, &v, entity](Engine& e) {
      v.header = e.p.VkDbsName;
      return flatfile::BuildAndWrite(e, flatfile::BuilderOf(entity), [&](flatfile::Line& l) {
        entities::WriteRecord(v, e.settings, l);
      });
    };
  }
  Builder GrabaAgencia = Graba(account, EntityId::Account);
  Builder GrabaCliente = Graba(customer, EntityId::Customer);
  Builder GrabaProveedor = Graba(supplier, EntityId::Supplier);
};

// One list of pieces checks two things: the line the builder writes and the layout table. Each
// piece stands for exactly one field, so joining two neighbouring blank pieces would still give
// the right line but fail against the layout.
TEST_F(PartyRecordsTest, WholeAccountRecord) {
  FillParty(e());
  // clang-format off
  const QList<Piece> expected = {
      {1, Pad("Account", 49)},    {50, "A"},
      {51, "0000000001"},         {61, "0000900123"},
      {71, "0000000007"},         {81, "R"},
      {82, Pad(kName, 50)},       {132, "Estación L"},
      {142, B(100)},              {242, Pad(kAddress, 50)},
      {292, B(50)},               {342, Pad("Cali", 50)},
      {392, B(12)},               {404, "CO"},
      {406, Pad(kPhone, 20)},     {426, B(60)},
      {486, Pad(kContact, 50)},   {536, B(80)},
      {616, "N"},                 {617, "200201"},
      {623, "781231"},            {629, "N000000"},
      {636, B(210)},              {846, "N"},
      {847, B(102)},              {949, "N"},
      {950, B(59)},               {1009, "YBNNNN"},
      {1015, B(208)},             {1223, "Y"},
      {1224, B(327)},
  };
  // clang-format on
  const QString line = Build(GrabaAgencia, "Account");
  EXPECT_EQ(line, Assemble(expected, 1550));
  // The file starts empty for each test, so a single build must leave this one line and nothing
  // else.
  EXPECT_EQ(FileLines(), QStringList{line});
  ExpectLayoutMatches(*flatfile::FindLayout("Account"), expected);
}

// There is no account number here, so the type stands at 71 and not at 81, and the name follows
// ten positions earlier than in the Account record.
TEST_F(PartyRecordsTest, WholeCustomerRecord) {
  FillParty(e());
  // clang-format off
  const QList<Piece> expected = {
      {1, Pad("Customer", 49)},   {50, "A"},
      {51, "0000000001"},         {61, "0000900123"},
      {71, "C"},                  {72, Pad(kName, 50)},
      {122, "Estación L"},        {132, B(100)},
      {232, Pad(kAddress, 50)},   {282, B(50)},
      {332, Pad("Cali", 50)},     {382, B(12)},
      {394, "CO"},                {396, Pad(kPhone, 20)},  // country before phone
      {416, B(60)},               {476, Pad(kContact, 50)},
      {526, "200201"},            {532, "781231"},
      {538, "N000000"},           {545, B(140)},
      {685, "N"},                 {686, B(112)},
      {798, "N"},                 {799, B(94)},
      {893, Pad("es", 8)},        {901, B(30)},
      {931, "Y "},                {933, B(619)},
  };
  // clang-format on
  const QString line = Build(GrabaCliente, "Customer");
  EXPECT_EQ(line, Assemble(expected, 1551));
  EXPECT_EQ(FileLines(), QStringList{line});
  ExpectLayoutMatches(*flatfile::FindLayout("Customer"), expected);
}

// The supplier's own number comes first, at 51, with the type right after it at 61. Phone and
// country also trade places compared with the Customer record, so offsets cannot be carried over
// from one party to another.
TEST_F(PartyRecordsTest, WholeSupplierRecord) {
  FillParty(e());
  // clang-format off
  const QList<Piece> expected = {
      {1, Pad("Supplier", 49)},   {50, "A"},
      {51, "0000900123"},         {61, "C"},
      {62, Pad(kName, 50)},       {112, "Estación L"},
      {122, B(100)},              {222, Pad(kAddress, 50)},
      {272, B(50)},               {322, Pad("Cali", 50)},
      {372, B(12)},               {384, Pad(kPhone, 20)},  // phone before country
      {404, "CO"},                {406, B(60)},
      {466, Pad(kContact, 50)},   {516, "200201"},
      {522, "781231"},            {528, "N000000"},
      {535, B(331)},              {866, Pad("es", 8)},
      {874, B(678)},
  };
  // clang-format on
  const QString line = Build(GrabaProveedor, "Supplier");
  EXPECT_EQ(line, Assemble(expected, 1551));
  EXPECT_EQ(FileLines(), QStringList{line});
  ExpectLayoutMatches(*flatfile::FindLayout("Supplier"), expected);
}

// clang-format off
TEST_F(PartyRecordsTest, TypeCodesAreOneCharacterTrimmedOrBlank) {
  // The slice takes in the type and the first letter of the name, "E", which proves that a trimmed
  // or empty type still fills exactly one position. In refused cases the two zeros are not used,
  // and the text is looked for in the box.
  RunCases(FillParty, GrabaAgencia, "Account", {
      {"account type trimmed", [&](Engine&) { account.type = " R "; }, 81, 82, "RE"},
      {"empty account type is a blank", [&](Engine&) { account.type = ""; }, 81, 82, " E"},
      {"account type of two", [&](Engine&) { account.type = "RR"; }, 0, 0,
       "AccountType «RR»", kRefused},
  });
  RunCases(FillParty, GrabaCliente, "Customer", {
      {"customer type of two", [&](Engine&) { customer.type = supplier.type = "CX"; }, 0, 0, "CustomerType «CX»",
       kRefused},
      {"customer type trimmed", [&](Engine&) { customer.type = supplier.type = " C"; }, 71, 72, "CE"},
      {"empty customer type is a blank", [&](Engine&) { customer.type = supplier.type = ""; }, 71, 72, " E"},
      {"a line feed is shown escaped", [&](Engine&) { customer.type = supplier.type = "C\nX"; }, 0, 0,
       "CustomerType «C\\nX»", kRefused},
  });
  // The same rules one field earlier in the record: type at 61, name from 62. Two characters are
  // refused rather than cut, because a shortened code could pass for another valid one.
  RunCases(FillParty, GrabaProveedor, "Supplier", {
      {"supplier type trimmed", [&](Engine&) { customer.type = supplier.type = " P "; }, 61, 62, "PE"},
      {"empty supplier type is a blank", [&](Engine&) { customer.type = supplier.type = ""; }, 61, 62, " E"},
      {"supplier type of two", [&](Engine&) { customer.type = supplier.type = "CC"; }, 0, 0,
       "SupplierType «CC»", kRefused},
  });
}
// clang-format on

// clang-format off
TEST_F(PartyRecordsTest, NamesCountriesAndLanguages) {
  const QString thirty = "Distribuidora del Valle S.A.S.";  // 30 characters
  // Text and numbers are treated differently. A country of three letters is cut to two, but a
  // number over 10 digits is refused, although blanks after the tenth digit are accepted. The name
  // case spans 60 positions: 30 characters, 20 blanks and the first 10 characters again.
  RunCases(FillParty, GrabaAgencia, "Account", {
      {"thirty-character name", [&](Engine&) { All(&entities::PartyValues::name, thirty); }, 82, 141,
       thirty + B(20) + "Distribuid"},
      {"country cut to two", [](Engine& e) { e.p.VkPais = "COL"; }, 404, 405, "CO"},
      {"long account number refused", [&](Engine&) { account.account = "123456789012"; }, 0, 0,
       "AccountNumber «123456789012» no cabe en 10 posiciones", kRefused},
      {"account number with blanks beyond", [&](Engine&) { account.account = "1234567890 "; },
       71, 80, "1234567890"},
      {"long customer number refused",
       [&](Engine&) { All(&entities::PartyValues::number, "1234567890123456789012345678901234567890"); }, 0, 0,
       "CustomerNumber «1234567890123456789012345678901234567890»", kRefused},
      {"blank customer number", [&](Engine&) { All(&entities::PartyValues::number, " "); }, 61, 70, Z(10)},
  });
  // Without a language its 8 positions are blank and join the 30 of the filler behind them, so 38
  // blanks stand before the "Y " at 931.
  RunCases(FillParty, GrabaCliente, "Customer", {
      {"no language", [](Engine& e) { e.p.VkIsoLeng = ""; }, 893, 932, B(38) + "Y "},
      {"supplier setting", [](Engine& e) { e.p.VkProvedor = "25"; }, 51, 60, "0000000025"},
  });
  // "español-CO" has 10 characters and loses its last two. The second case sets VkProvedor to 25
  // and shows that the supplier's number at 51 does not change.
  RunCases(FillParty, GrabaProveedor, "Supplier", {
      {"language cut to eight", [](Engine& e) { e.p.VkIsoLeng = "español-CO"; }, 866, 873,
       "español-"},
      {"own number, not VkProvedor", [](Engine& e) { e.p.VkProvedor = "25"; }, 51, 60, "0000900123"},
  });
}
// clang-format on

TEST_F(PartyRecordsTest, AMissingEffectiveDateBecomesTheWorkingDateAndStays) {
  // `first` is where the effective date starts in each record. The expiry date takes the six
  // positions right after it: for Account, 617 to 622 and then 623 to 628.
  struct Layout {
    Builder builder;
    QString type;
    int first;
  };
  const Layout layouts[] = {{GrabaAgencia, "Account", 617},
                            {GrabaCliente, "Customer", 526},
                            {GrabaProveedor, "Supplier", 516}};
  struct Row {
    QString given;
    QString field;
    QString kept;
  };
  // Empty, blank and unreadable dates all take the working date that FillParty sets, 15 March
  // 2024, written "240315". A valid date is kept.
  const Row rows[] = {{"", "240315", "15/03/2024"},
                      {"   ", "240315", "15/03/2024"},
                      {"mañana", "240315", "15/03/2024"},
                      {"01/02/2020", "200201", "01/02/2020"}};
  for (const Layout& l : layouts) {
    for (const Row& r : rows) {
      // All three steps run for every row, and the tested date is set last because FillParty puts
      // a valid one in its place.
      Restore();
      FillParty(e());
      All(&entities::PartyValues::effective, r.given);
      const QString line = Build(l.builder, l.type);
      EXPECT_EQ(Slice(line, l.first, l.first + 5), r.field) << l.type.toStdString();
      // The expiry must be right in every row, so replacing the effective date neither moves nor
      // changes its neighbour.
      EXPECT_EQ(Slice(line, l.first + 6, l.first + 11), "781231") << l.type.toStdString();
    }
  }
}

}  // namespace
}  // namespace vyk6::test
