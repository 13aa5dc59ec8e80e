// The two connections: the destination string, opening, re-opening, closing,
// the connection check.
#include <gtest/gtest.h>

#include <QFile>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/connection/Connections.h"
#include "engine/object/EngineAccess.h"
#include "tests/TestSupport.h"

namespace Vyk6Lib {
namespace {

using vyk6::BoxAnswer;

// Checks how the engine builds its destination string and how its source and destination
// connections open, re-open and close. The string tests need no server, since they compare or
// parse the text; the opening tests use an SQLite file in a temporary folder, and one of them
// returns to it through ODBC. Boxes are counted on the shared platform, so a step meant to be
// quiet is checked for showing none.
class ConnectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    db = dir.filePath("staging.db");
    QFile f(db);
    // A file of zero length is a valid empty SQLite database, so creating it is enough for the
    // connection string below to open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    cs = "Provider=SQLite;Data Source=" + db;
  }
  QTemporaryDir dir;
  QString db, cs;
  vyk6::test::TestPlatform tp;
};

TEST_F(ConnectionsTest, DestinationStringByAuthentication) {
  clVyk6 e(tp.platform);
  e.OptServidor("(local)");
  e.OptBasedeDatos("dbvyk6");
  e.OptUsuario("corvan");
  struct Row {
    QString auth;
    QString expected;
  };
  // The word is trimmed and compared with its case: « WINDOWS » gives integrated security, while
  // «Windows» does not match and gets the user and password form. No password is set here, so that
  // key ends empty.
  for (
      const Row& r :
      {Row{" WINDOWS ",
           "Provider=SQLOLEDB;Integrated Security=SSPI;Initial Catalog=dbvyk6;Data Source=(local)"},
       Row{"Windows",
           "Provider=SQLOLEDB;Data Source=(local);Initial Catalog=dbvyk6;User ID=corvan;Password="},
       Row{"SQL",
           "Provider=SQLOLEDB;Data Source=(local);Initial Catalog=dbvyk6;User "
           "ID=corvan;Password="}}) {
    e.OptAutenticacion(r.auth);
    e.SetStringCnxion();
    EXPECT_EQ(e.CnnDestString(), r.expected) << r.auth.toStdString();
  }
  e.OptAutenticacion("SQLITE");
  // A relative database name is joined to the application folder, and an absolute one further down
  // is used as it is. The folder must be set before SetStringCnxion, which builds the text from
  // the values of that moment.
  e.VkDirApp("/srv/vyk6/");
  e.OptBasedeDatos("staging.db");
  e.SetStringCnxion();
  EXPECT_EQ(e.CnnDestString(), "Provider=SQLite;Data Source=/srv/vyk6/staging.db");
  e.OptBasedeDatos("/data/other.db");
  e.SetStringCnxion();
  EXPECT_EQ(e.CnnDestString(), "Provider=SQLite;Data Source=/data/other.db");
}

// A server: option 20 is host or host:port; every value is enclosed where a
// character in it could end it or add a key; the TLS mode of option 25.
TEST_F(ConnectionsTest, DestinationStringOfAPostgresqlServer) {
  clVyk6 e(tp.platform);
  clEncry c(tp.platform);
  // The semicolon, brace and equals sign could end the value or start a new key if it were written
  // bare.
  c.Encrytar("pa;ss}=");
  e.OptPassword(c.EnyNuevaCadena());
  e.OptAutenticacion("POSTGRESQL");
  e.OptBasedeDatos("staging");
  e.OptUsuario("vyk6");
  struct Row {
    QString server;
    QString host;
    QString port;
  };
  // A port is split off after a single colon or after a bracketed address, whose brackets are
  // dropped. «::1» stays whole, since its colons belong to the address, and «h;Port=1» must remain
  // a host name and not yield a port.
  for (const Row& r :
       {Row{"db1", "db1", ""}, Row{"db1:5433", "db1", "5433"}, Row{"[::1]:5433", "::1", "5433"},
        Row{"::1", "::1", ""}, Row{"h;Port=1", "h;Port=1", ""}}) {
    e.OptServidor(r.server);
    e.SetStringCnxion();
    const vyk6::ConnectionString parsed(e.CnnDestString());
    EXPECT_EQ(vyk6::ProviderOf(parsed), vyk6::Provider::PostgreSQL);
    EXPECT_EQ(parsed.Value("Host"), r.host) << r.server.toStdString();
    EXPECT_EQ(parsed.Value("Port"), r.port) << r.server.toStdString();
    EXPECT_EQ(parsed.Value("Database"), "staging");
    EXPECT_EQ(parsed.Value("User ID"), "vyk6");
    EXPECT_EQ(parsed.Value("Password"), "pa;ss}=");
    EXPECT_EQ(parsed.Value("sslmode"), "prefer");
    // Provider, host, database, user, password and TLS mode make six keys, and a port the seventh.
    // Counting them catches a value that broke out of its enclosure and became a key.
    EXPECT_EQ(parsed.Pairs().size(), r.port.isEmpty() ? 6 : 7) << e.CnnDestString().toStdString();
  }
  // SQL Server's values are enclosed the same way.
  e.OptAutenticacion("SQL");
  e.OptServidor("srv;Integrated Security=SSPI");
  e.SetStringCnxion();
  const vyk6::ConnectionString parsed(e.CnnDestString());
  EXPECT_EQ(parsed.Value("Data Source"), "srv;Integrated Security=SSPI");
  // The text survives inside the server value; as a separate key it would change how the login is
  // made.
  EXPECT_FALSE(parsed.Has("Integrated Security"));
}

TEST_F(ConnectionsTest, DestinationPasswordIsUnscrambled) {
  clVyk6 e(tp.platform);
  clEncry c(tp.platform);
  c.Encrytar("p4ss Ñ");
  e.OptPassword(c.EnyNuevaCadena());
  e.OptAutenticacion("SQL");
  e.SetStringCnxion();
  // The property holds the scrambled text, and the string carries the plain one, with its
  // non-ASCII letter intact.
  EXPECT_TRUE(e.CnnDestString().endsWith(";Password=p4ss Ñ"));
  EXPECT_EQ(e.PwdDecrypt(), "p4ss Ñ");
  e.OptPassword("");
  EXPECT_EQ(e.PwdDecrypt(), "");
}

TEST_F(ConnectionsTest, DestinationOpensReopensAndCloses) {
  clVyk6 e(tp.platform);
  EXPECT_FALSE(e.CnnDestIsOpen());
  e.FinCnxDestino();  // never prepared: nothing, no box
  EXPECT_EQ(e.CnxDestino(), nullptr);
  e.ConectDestino(cs);
  ASSERT_TRUE(e.CnnDestIsOpen());
  // The pointer is kept to show that re-opening works on the same object, so code holding it is
  // not left with an old connection.
  vyk6::Connection* c = e.CnxDestino();
  e.ConectDestino();  // "??": closes and re-opens the same object
  EXPECT_TRUE(e.CnnDestIsOpen());
  EXPECT_EQ(e.CnxDestino(), c);
  EXPECT_EQ(e.CnnDestString(), cs);
  e.FinCnxDestino();
  EXPECT_FALSE(e.CnnDestIsOpen());
  EXPECT_TRUE(e.CnnDestIniciado());  // flags never go back
  // Closing kept the connection string, so reconnecting needs no argument.
  e.ReConectarServidor();
  EXPECT_TRUE(e.CnnDestIsOpen());
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(ConnectionsTest, SourceEmptyStringClearsAndFailsWithTheBox) {
  clVyk6 e(tp.platform);
  e.Conectarse(cs);
  EXPECT_TRUE(e.CnxOrigen()->IsOpen());
  // Leaving the argument out keeps the stored string, unlike the explicit empty text further down,
  // which replaces it and leaves nothing to open.
  e.Conectarse();
  EXPECT_EQ(e.CnnOrigString(), cs);
  tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
  e.Conectarse("");
  EXPECT_EQ(e.CnnOrigString(), "");
  EXPECT_FALSE(e.CnxOrigen()->IsOpen());
  ASSERT_EQ(tp.box.count(), 2);  // Retry tried to open again
  EXPECT_TRUE(tp.box.last().text.contains("Abre conexion origen"));
  EXPECT_EQ(tp.box.last().style, vyk6::BoxStyle::ErrorRetryCancel());
}

TEST_F(ConnectionsTest, CheckOpensOnlyWhatTheRunNeeds) {
  clVyk6 e(tp.platform);
  vyk6::Engine& en = vyk6::EngineAccess::Of(e);
  // Giving the strings opens nothing and prepares nothing, so the flags checked below change
  // through VerificaConexiones alone.
  e.CnnOrigString(cs);
  e.CnnDestString(cs);
  // The caller supplies the source: the engine's own is never opened.
  vyk6::connection::VerificaConexiones(en, true, false);
  EXPECT_FALSE(e.CnnOrigIniciado());
  // The source record set is made ready even when the engine's own source connection is left
  // alone.
  EXPECT_NE(en.RsOrigen, nullptr);
  EXPECT_FALSE(e.CnnDestIniciado());
  // With the two flags turned round, the engine's own source and the destination are both opened.
  vyk6::connection::VerificaConexiones(en, false, true);
  EXPECT_TRUE(e.CnxOrigen()->IsOpen());
  EXPECT_TRUE(e.CnnDestIsOpen());
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(ConnectionsTest, ReleasingClosesBothSidesQuietly) {
  vyk6::Connection* dest = nullptr;
  {
    clVyk6 e(tp.platform);
    e.ConectDestino(cs);
    e.Conectarse(cs);
    // Valid while the engine lives; it is not used after the block, where the engine is gone.
    dest = e.CnxDestino();
    EXPECT_TRUE(dest->IsOpen());
  }
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(ConnectionsTest, RecordSetMetadataThroughTheSqliteOdbcDriver) {
  {
    // This first engine makes the table through the SQLite provider and is released at the end of
    // the block, before the file is opened again through ODBC.
    clVyk6 e(tp.platform);
    e.ConectDestino(cs);
    ASSERT_TRUE(
        e.CnxDestino()
            ->Execute(
                "CREATE TABLE Carrier (CarrierId INTEGER PRIMARY KEY, CarrierName VARCHAR(50))")
            .ok());
    ASSERT_TRUE(e.CnxDestino()->Execute("INSERT INTO Carrier VALUES (1, 'Ñandú')").ok());
  }
  clVyk6 e(tp.platform);
  e.ConectDestino("Driver=SQLite3;Database=" + db);
  ASSERT_TRUE(e.CnnDestIsOpen()) << tp.box.last().text.toStdString();
  vyk6::RecordSet rs;
  ASSERT_TRUE(e.CnxDestino()->OpenRecordSet("SELECT CarrierId, CarrierName FROM Carrier", rs).ok());
  EXPECT_EQ(rs.RecordCount(), 1);
  const vyk6::FieldInfo name = rs.Field(rs.IndexOf("CarrierName"));
  // Drivers may report the column as narrow or wide text, so both types are accepted; the length
  // of 50 comes from the column's declaration.
  EXPECT_TRUE(name.type == vyk6::adtype::kVarChar || name.type == vyk6::adtype::kVarWChar);
  EXPECT_EQ(name.definedSize, 50);
  EXPECT_EQ(rs.Value("CarrierName").toString(), "Ñandú");
}

}  // namespace
}  // namespace Vyk6Lib
