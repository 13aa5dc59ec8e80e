// The configuration store: password file, options, companies.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/config/Options.h"
#include "engine/object/EngineAccess.h"
#include "platform/qt/QtDataAccess.h"
#include "tests/TestSupport.h"

namespace Vyk6Lib {
namespace {

using vyk6::BoxAnswer;

// Runs the engine's configuration reading against a fresh temporary folder. A test first writes
// APPINI.ini, the store dbini.mdb, both or neither, then builds a clVyk6 on the shared test
// platform, reads, and compares what the engine holds. The password scrambled into APPINI.ini has
// to equal the one the store was made with; with no APPINI.ini, stores are made with the fallback
// password. Answers for error boxes are queued in tp.box before the call that shows them, and its
// count tells whether a reading was quiet.
class ConfigTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running, so no test works on a folder that
  // could not be made.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The closing slash belongs to the value: file names are appended to it directly, and tests
    // compare it whole with the folder the engine reports.
    folder = dir.path() + "/";
  }

  // APPINI.ini with `line` (Windows-1252, CR LF).
  void WriteIni(const QString& text) {
    // Opened without text mode, so the bytes land as encoded and callers spell out CR LF
    // themselves. Writing again replaces the earlier content, which lets a loop reuse the name.
    QFile f(folder + "APPINI.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(vyk6::cp1252::Encode(text));
  }
  // Encrytar leaves its result in the object and EnyNuevaCadena hands it out, so the two calls
  // must come in this order.
  QString Scrambled(const QString& plain) {
    clEncry c(tp.platform);
    c.Encrytar(plain);
    return c.EnyNuevaCadena();
  }
  // A store made with `password`, holding `options` and `cias` rows.
  void MakeStore(const QString& password, const QList<QPair<int, QVariant>>& options,
                 const QList<QVariantList>& cias = {}) {
    // Three steps in a fixed order: create the protected file, open it with the same password,
    // then run the schema script, which has to precede the inserts because it makes their tables.
    // A failed assertion leaves this helper at once, and the calling test goes on.
    vyk6::QtDataAccess data;
    ASSERT_TRUE(data.CreateConfigStore(folder + "dbini.mdb", password).ok());
    auto c = data.NewConnection();
    c->SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                           "dbini.mdb;Jet OLEDB:Database Password=" + password);
    ASSERT_TRUE(c->Open().ok());
    ASSERT_TRUE(
        vyk6::config::RunScript(*c, QString::fromUtf8(vyk6::embedded::kConfigSchemaSqlite)).ok());
    // Rows go in following the order of the list, which matters when an option number appears
    // twice.
    for (const auto& [n, v] : options)
      ASSERT_TRUE(c->Execute("INSERT INTO VykOptions VALUES (?, ?)", {n, v}).ok());
    // A row starts with the terminal, the company code and that company's supplier; invalid
    // QVariants are stored as Null.
    for (const QVariantList& row : cias)
      ASSERT_TRUE(c->Execute("INSERT INTO VykCias VALUES (?, ?, ?, ?, ?)", row).ok());
  }

  // Removes the folder and its contents when the test ends, so no store or settings file reaches
  // the next test.
  QTemporaryDir dir;
  QString folder;
  vyk6::test::TestPlatform tp;
};

TEST_F(ConfigTest, PasswordMarkerIsFoundInAnyCaseAfterBlanks) {
  // The value has two blanks on both sides, which must be dropped, and a second marker line
  // follows with another value, so the first marker has to win. The engine is built anew for each
  // spelling; a password kept from the turn before could otherwise hide a failure.
  for (const QString& prefix : {QString("[PWD]="), QString("[pwd]="), QString("   [Pwd]=")}) {
    WriteIni("[General]\r\nx=1\r\n" + prefix + "  " + Scrambled("Clave 9") +
             "  \r\n[PWD]=other\r\n");
    clVyk6 e(tp.platform);
    e.GetPwdDbConfig(folder);
    EXPECT_EQ(e.VkPassword(), "Clave 9") << prefix.toStdString();
  }
}

TEST_F(ConfigTest, SettingsFileWithoutMarkerGivesNoPasswordPart) {
  WriteIni("[General]\r\nuser=x\r\n");
  // A settings file that exists but has no marker means an empty password, not the fallback one,
  // and the connection string then leaves out the password key altogether.
  clVyk6 e(tp.platform);
  e.GetPwdDbConfig(folder);
  EXPECT_EQ(e.VkPassword(), "");
  EXPECT_EQ(e.GetCnxionParametros(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                                         "dbini.mdb;Persist Security Info=False");
}

TEST_F(ConfigTest, MissingSettingsFileUsesTheFallbackSetting) {
  // No APPINI.ini is written here. That is the case that brings in the fallback password, and the
  // string gains its Jet password key.
  clVyk6 e(tp.platform);
  e.GetPwdDbConfig(folder);
  EXPECT_EQ(e.VkPassword(), "KWT4827MB");
  EXPECT_EQ(e.GetCnxionParametros(),
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder +
                "dbini.mdb;Persist Security Info=False;Jet OLEDB:Database Password=KWT4827MB");
}

TEST_F(ConfigTest, FallbackPasswordIsASetting) {
  {
    // The inner block destroys this object, which writes the value to permanent storage before the
    // engine looks for it.
    QSettings settings("Vyk6", "Vyk6");
    settings.setValue("ConfigStore/FallbackPassword", "Otra1234");
  }
  clVyk6 e(tp.platform);
  e.GetPwdDbConfig(folder);
  EXPECT_EQ(e.VkPassword(), "Otra1234");
  // The setting outlives the process, and other tests count on the built-in fallback. The check
  // above is an EXPECT, so this line is reached even when it fails.
  QSettings("Vyk6", "Vyk6").remove("ConfigStore/FallbackPassword");
}

// clang-format off
TEST_F(ConfigTest, MissingStoreShowsItsMessageAndReadsNothing) {
  clVyk6 e(tp.platform);
  EXPECT_FALSE(e.ReadParametes(folder));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_EQ(tp.box.last().text, "La base de datos de configuración inicial no existe !");
  EXPECT_EQ(tp.box.last().title, "Vyk6");
  EXPECT_EQ(tp.box.last().style, vyk6::BoxStyle::ExclamationOk());
  EXPECT_EQ(e.OptServidor(), "(local)");  // reset happens before the check
  // Reading the companies from the same folder finds no store either, yet the count must stay at
  // the one box of the first call.
  e.ReadCiasProvee(folder);                // quiet
  EXPECT_EQ(tp.box.count(), 1);
}
// clang-format on

TEST_F(ConfigTest, EmptyOptionsTableReadsTrueWithoutDefaults) {
  // The password is the fallback one because this test writes no APPINI.ini; any other would stop
  // the store from opening.
  MakeStore("KWT4827MB", {});
  clVyk6 e(tp.platform);
  // Set beforehand so that «(local)» below proves the options were reset, not just untouched.
  e.OptServidor("srv");
  ASSERT_TRUE(e.ReadParametes(folder));
  // The reading succeeds while OptExiste stays false: one tells that the store could be read, the
  // other that option rows were found.
  EXPECT_FALSE(e.OptExiste());
  EXPECT_EQ(e.OptServidor(), "(local)");
  EXPECT_EQ(e.OptBasedeDatos(), "dbvyk6");
  EXPECT_EQ(e.OptAutenticacion(), "SQL");
  EXPECT_EQ(e.OptUsuario(), "corvan");
  // With no rows, the defaults for blank values are not applied either: folder, file name and
  // order type stay empty, whereas blank rows for them give the application folder, «Felsa40.mnt»
  // and «O».
  EXPECT_EQ(e.VkDirArchivo(), "");
  EXPECT_EQ(e.VkFilename(), "");
  EXPECT_EQ(e.VkTipoOrden(), "");
  EXPECT_EQ(tp.box.count(), 0);
}

// clang-format off
TEST_F(ConfigTest, ReadsOptionsAndAppliesTheAfterReadingDefaults) {
  WriteIni("[PWD]=" + Scrambled("s3creto") + "\r\n");
  // Blank, Null and one-space values check the defaults, option 4 comes twice to check the order,
  // and 77 is a number the engine passes over without a box.
  MakeStore("s3creto", {{1, ""}, {2, QVariant()}, {3, " "}, {4, "7"}, {5, ""}, {6, "01,02"},
                        {19, " XY "}, {20, "srv"}, {30, "1"}, {31, "2,30"}, {32, "abc"},
                        {42, ""}, {43, "Y"}, {52, "-1"}, {99, "15/03/2030"}, {77, "ignored"},
                        {4, "8"}});
  clVyk6 e(tp.platform);
  ASSERT_TRUE(e.ReadParametes(folder));
  // The private settings have no public property, so the test reaches them through EngineAccess.
  const vyk6::PrivateSettings& o = vyk6::EngineAccess::Of(e).opt;
  EXPECT_TRUE(e.OptExiste());
  EXPECT_EQ(e.VkDirArchivo(), folder);       // blank -> application folder
  EXPECT_EQ(e.VkFilename(), "Felsa40.mnt");  // Null reads as empty -> default
  EXPECT_EQ(e.VkProvedor(), "1");
  EXPECT_EQ(e.VkTerminal(), "8");            // a later row overwrites
  EXPECT_EQ(e.VkTipoOrden(), "O");
  EXPECT_EQ(e.VkCompania(), "01,02");
  EXPECT_EQ(o.DelTrailer, "X");              // first character of the trimmed value
  EXPECT_EQ(e.OptServidor(), "srv");
  EXPECT_TRUE(e.OptAutomatico());
  EXPECT_EQ(e.OptTiempo(), "2,30");
  EXPECT_FALSE(e.VkEnviarNitEmp());          // «abc» counts as 0
  EXPECT_EQ(o.CarCarrierType, "T");
  EXPECT_EQ(o.CarPOReleaseRequired, "Y");
  EXPECT_EQ(o.DelEnviaConductor, 0);         // «-1» counts as 0
  EXPECT_EQ(e.VkFechaVence(), vyk6::regional::MakeDateTime(QDate(2030, 3, 15)));
  EXPECT_EQ(tp.box.count(), 0);
}
// clang-format on

TEST_F(ConfigTest, OptionValuesTakenAsNumbers) {
  // One text goes to option 30, a flag, and to option 52, a 0 or 1. Leading blanks are skipped and
  // digits count up to the first other character, so « 12x» is 12 and gives true and 1; «abc», an
  // empty text and «-1» give false and 0.
  struct Row {
    QString value;
    bool automatic;
    qint16 driver;
  };
  for (const Row& r : {Row{"1", true, 1}, Row{"0", false, 0}, Row{"abc", false, 0},
                       Row{" 12x", true, 1}, Row{"-1", false, 0}, Row{"", false, 0}}) {
    // A new engine starts with DelEnviaConductor at 1, so a 0 below shows that the option was
    // really written.
    clVyk6 e(tp.platform);
    vyk6::config::ApplyOption(vyk6::EngineAccess::Of(e), 30, r.value);
    vyk6::config::ApplyOption(vyk6::EngineAccess::Of(e), 52, r.value);
    EXPECT_EQ(e.OptAutomatico(), r.automatic) << r.value.toStdString();
    EXPECT_EQ(vyk6::EngineAccess::Of(e).opt.DelEnviaConductor, r.driver) << r.value.toStdString();
  }
  clVyk6 e(tp.platform);
  // A text that is no date raises nothing and leaves 31 December 2078, the date a new engine
  // starts with.
  vyk6::config::ApplyOption(vyk6::EngineAccess::Of(e), 99, "no date");
  EXPECT_EQ(e.VkFechaVence(), vyk6::regional::MakeDateTime(QDate(2078, 12, 31)));
}

TEST_F(ConfigTest, WrongPasswordShowsTheBoxAndReadsNothing) {
  WriteIni("[PWD]=" + Scrambled("wrong") + "\r\n");
  MakeStore("right", {{4, "7"}});
  clVyk6 e(tp.platform);
  // Retry makes the opening run a second time with the same password, hence two boxes; Cancel then
  // ends the reading with false.
  tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
  EXPECT_FALSE(e.ReadParametes(folder));
  ASSERT_EQ(tp.box.count(), 2);
  EXPECT_TRUE(tp.box.last().text.contains("No es una contraseña válida. ]"));
  EXPECT_TRUE(tp.box.last().text.contains("Read parameters"));
  // The box tells the operator that the password was refused without printing the one that was
  // tried.
  EXPECT_FALSE(tp.box.last().text.contains("wrong"));
  // Still the creation default: the row that sets terminal 7 was never reached.
  EXPECT_EQ(e.VkTerminal(), "1");
}

TEST_F(ConfigTest, CompaniesOfTheTerminalWithTheirFallbacks) {
  // clang-format off
  MakeStore("KWT4827MB", {{3, "900"}, {4, "2"}, {5, "Q"}},
            {{2, "01", "1234", "O", 1}, {2, "02", QVariant(), QVariant(), QVariant()},
             {2, "03", " ", "X", 0}, {3, "04", "5555", "O", 1}});
  // Option 4 makes this terminal 2, so three company rows apply and «04», a row of terminal 3,
  // does not. Option 3 gives the supplier used as fallback, 900.
  clVyk6 e(tp.platform);
  // clang-format on
  ASSERT_TRUE(e.ReadParametes(folder));
  struct Row {
    QString cia;
    QString provee;
    bool cerrar;
  };
  // The order matters: «01» sets the closing flag, and «02», whose columns are Null, must bring it
  // back to false. A blank supplier, another terminal's company and an unknown code end at 900 as
  // well, and blanks around a code are trimmed.
  for (const Row& r : {Row{"01", "1234", true}, Row{" 01 ", "1234", true}, Row{"02", "900", false},
                       Row{"03", "900", false}, Row{"04", "900", false}, Row{"99", "900", false}}) {
    e.CompaniaProvee(r.cia);
    EXPECT_EQ(e.CiaIdProvee(), r.provee) << r.cia.toStdString();
    EXPECT_EQ(e.CiaCerrarOrden(), r.cerrar) << r.cia.toStdString();
  }
  // Another terminal's rows after re-reading the companies only.
  e.ReadCiasProvee(QString(), "3");
  // The second reading replaces the company list: «04» now has its own supplier and «01», known a
  // moment ago, falls back to 900.
  e.CompaniaProvee("04");
  EXPECT_EQ(e.CiaIdProvee(), "5555");
  e.CompaniaProvee("01");
  EXPECT_EQ(e.CiaIdProvee(), "900");
}

TEST_F(ConfigTest, CompaniaProveeBeforeAnyReadingUsesTheSupplier) {
  clVyk6 e(tp.platform);
  // With no company list loaded, the lookup finds nothing and takes the supplier property as it
  // stands, without needing a store.
  e.VkProvedor("55");
  e.CompaniaProvee("01");
  EXPECT_EQ(e.CiaIdProvee(), "55");
  EXPECT_FALSE(e.CiaCerrarOrden());
}

TEST_F(ConfigTest, ATerminalThatIsNoNumberHasNoCompaniesAndReadsWithoutError) {
  // The row of terminal 0 is the trap: were «T1» turned into a number the way option values are,
  // it would become 0 and find supplier 5678.
  MakeStore("KWT4827MB", {{3, "900"}, {4, "T1"}},
            {{1, "01", "1234", "O", 1}, {0, "01", "5678", "O", 1}});
  clVyk6 e(tp.platform);
  ASSERT_TRUE(e.ReadParametes(folder));
  EXPECT_EQ(tp.box.count(), 0);
  EXPECT_EQ(e.VkTerminal(), "T1");
  e.CompaniaProvee("01");
  EXPECT_EQ(e.CiaIdProvee(), "900");  // the supplier of option 3
  EXPECT_FALSE(e.CiaCerrarOrden());
  e.ReadCiasProvee(QString(), "T1");
  EXPECT_EQ(tp.box.count(), 0);
  e.ReadCiasProvee(QString(), " 1 ");  // a number still finds its rows
  e.CompaniaProvee("01");
  EXPECT_EQ(e.CiaIdProvee(), "1234");
}

TEST_F(ConfigTest, CompaniaOkIsASubstringTestUnlessTheListIsEmptyOrZero) {
  clVyk6 e(tp.platform);
  struct Row {
    QString list;
    QString cia;
    bool ok;
  };
  // «1» is found inside «01», «1,0» spans the comma of the list, and an empty code is found in any
  // text. A list that is empty, or 0 after trimming, accepts company 77 although it does not
  // contain it.
  for (const Row& r : {Row{"01,02", "01", true}, Row{"01,02", "03", false}, Row{"01,02", "1", true},
                       Row{"01,02", "", true}, Row{"0", "77", true}, Row{"", "77", true},
                       Row{" 0 ", "77", true}, Row{"01,02", "1,0", true}}) {
    e.VkCompania(r.list);
    EXPECT_EQ(e.CompaniaOk(r.cia), r.ok) << r.list.toStdString() << " / " << r.cia.toStdString();
  }
}

TEST_F(ConfigTest, InitMakesAStoreTheEngineReads) {
  ASSERT_TRUE(vyk6::config::InitApplicationFolder(folder + "app", tp.platform).ok());
  clVyk6 e(tp.platform);
  // The folder is passed without its closing slash; the engine adds it, as VkDirArchivo shows.
  ASSERT_TRUE(e.ReadParametes(folder + "app"));
  EXPECT_TRUE(e.OptExiste());
  EXPECT_EQ(e.VkDirArchivo(), folder + "app/");
  EXPECT_EQ(e.VkFilename(), "Felsa40.mnt");
  EXPECT_EQ(e.OptBasedeDatos(), "staging.db");
  EXPECT_EQ(e.OptAutenticacion(), "SQLITE");
  // The new store has a password other than the fallback, and the reading above succeeded, so the
  // engine finds it from what the initialisation left in the folder.
  EXPECT_NE(e.VkPassword(), "KWT4827MB");
  // A folder that already holds a store is refused, not initialised over.
  EXPECT_FALSE(vyk6::config::InitApplicationFolder(folder + "app", tp.platform).ok());
}

}  // namespace
}  // namespace Vyk6Lib
