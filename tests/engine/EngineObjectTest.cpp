// The engine object: creation defaults, Iniciar, the end step.
#include <gtest/gtest.h>

#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "tests/TestSupport.h"

namespace Vyk6Lib {
namespace {

using vyk6::regional::MakeDateTime;

// Checks the engine's state at creation, after Iniciar and on release. No test opens a connection:
// they look at stored properties, at whether connection objects exist, and at the module label,
// which is shared outside the engine. Each test builds its own engine on the fixture's platform,
// so defaults are read before anything else has touched them.
class EngineObjectTest : public ::testing::Test {
 protected:
  vyk6::test::TestPlatform tp;
};

TEST_F(EngineObjectTest, CreationSetsTheDocumentedDefaults) {
  clVyk6 e(tp.platform);
  EXPECT_EQ(e.VkTerminal(), "1");
  EXPECT_EQ(e.VkProvedor(), "1");
  EXPECT_EQ(e.VkAccion(), "A");
  EXPECT_EQ(e.VkTipoProvee(), "C");
  EXPECT_EQ(e.VkTipoEstacion(), "R");
  EXPECT_EQ(e.VkSimbolo(), ",");
  EXPECT_EQ(e.VkFechaVence(), MakeDateTime(QDate(2078, 12, 31)));
  EXPECT_EQ(e.VkFecha(), MakeDateTime(QDate::currentDate()));
  // The flags are checked together because a new engine has prepared, opened and read nothing yet.
  for (bool b : {e.CiaCerrarOrden(), e.CnnOrigIniciado(), e.CnnDestIniciado(), e.FileIsOpen(),
                 e.CnnDestIsOpen(), e.OptExiste(), e.OptAutomatico(), e.OptDirecta(), e.RegExiste(),
                 e.VkEnviarNitEmp()})
    EXPECT_FALSE(b);
  // Empty is the state before a reading: server, database and user get their values when the
  // options are read, not at creation.
  for (const QString& s :
       {e.VkTipoOrden(), e.OptServidor(), e.OptBasedeDatos(), e.OptAutenticacion(), e.OptUsuario(),
        e.OptPassword(), e.OptTiempo(), e.VkPais(), e.VkIsoLeng(), e.VkCompania(), e.CiaIdProvee(),
        e.VkDirApp(), e.VkDirArchivo(), e.VkFilename()})
    EXPECT_TRUE(s.isEmpty());
  // Creating the engine writes this label, and releasing it clears the label again.
  EXPECT_EQ(ModVyk6::ModuloActual(), "cl.Vyk6");
  // The connection objects do not exist yet, so code using these pointers has to wait for Iniciar
  // or for a call that connects.
  EXPECT_EQ(e.CnxOrigen(), nullptr);
  EXPECT_EQ(e.CnxDestino(), nullptr);
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(EngineObjectTest, CreationSetsThePrivateSettings) {
  clVyk6 e(tp.platform);
  // A reference into the engine, valid as long as it lives. These values stand until option rows
  // replace them; DelTrailer, for instance, is «1» until option 19 is read.
  const vyk6::PrivateSettings& o = vyk6::EngineAccess::Of(e).opt;
  EXPECT_EQ(o.CarEntryType, "A");
  EXPECT_EQ(o.CarCarrierType, "T");
  EXPECT_EQ(o.CarPOReleaseRequired, "N");
  EXPECT_EQ(o.CarHostRouteCode, "");
  EXPECT_EQ(o.CarLiabilityAmount, "0");
  EXPECT_EQ(o.DrvLanguage, "S");
  EXPECT_EQ(o.DrvTrailerRequired, "3");
  EXPECT_EQ(o.DelOrderStatus, "A");
  EXPECT_EQ(o.DelRelleno10, "YYMMDD");
  EXPECT_EQ(o.DelTrailer, "1");
  EXPECT_EQ(o.DelEnviaConductor, 1);
}

TEST_F(EngineObjectTest, PropertiesStoreWhatTheyAreGiven) {
  clVyk6 e(tp.platform);
  // The blanks must survive: the setter neither trims nor checks.
  e.VkAccion(" A ");
  EXPECT_EQ(e.VkAccion(), " A ");
  // The time part is kept here, whereas Iniciar reduces its expiration to the date.
  e.VkFecha(MakeDateTime(QDate(2024, 2, 29), QTime(10, 30)));
  EXPECT_EQ(e.VkFecha(), MakeDateTime(QDate(2024, 2, 29), QTime(10, 30)));
  e.OptAutomatico(true);
  EXPECT_TRUE(e.OptAutomatico());
}

TEST_F(EngineObjectTest, IniciarWithNothingStillPreparesTheSourceOnceAndEndsFolders) {
  clVyk6 e(tp.platform);
  // Without arguments the source object is still created, though not opened, and the destination
  // is left out.
  e.Iniciar();
  EXPECT_TRUE(e.CnnOrigIniciado());
  EXPECT_FALSE(e.CnnDestIniciado());
  vyk6::Connection* first = e.CnxOrigen();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsOpen());
  // The folders were empty, and ending them with a slash turns them into «/».
  EXPECT_EQ(e.VkDirApp(), "/");
  EXPECT_EQ(e.VkDirArchivo(), "/");
  EXPECT_EQ(e.VkDirLog(), "/");
  EXPECT_EQ(e.VkTerminal(), "1");
  // Blank arguments count as not given, so the source string stays empty, and a second call keeps
  // the first object, so pointers to it remain good.
  e.Iniciar("   ", "  ");
  EXPECT_EQ(e.CnxOrigen(), first);  // created once
  EXPECT_EQ(e.CnnOrigString(), "");
}

TEST_F(EngineObjectTest, IniciarStoresNonBlankArgumentsUntrimmed) {
  clVyk6 e(tp.platform);
  // The arguments are positional. «/data» gains its closing slash, while « /app/ » stays as given,
  // blanks included. Trimming decides whether an argument is blank, not what is stored, which is
  // why the terminal remains « 3 ».
  e.Iniciar("Provider=SQLite;Data Source=/x.db", "/data", " /app/ ", "/log/", "out.mnt", ".", "77",
            " 3 ", "CO", "es", "U", "P", "E", "15/03/2030", "Provider=SQLite;Data Source=/s.db");
  EXPECT_EQ(e.CnnOrigString(), "Provider=SQLite;Data Source=/x.db");
  EXPECT_EQ(e.VkDirArchivo(), "/data/");
  EXPECT_EQ(e.VkDirApp(), " /app/ ");
  EXPECT_EQ(e.VkDirLog(), "/log/");
  EXPECT_EQ(e.VkFilename(), "out.mnt");
  EXPECT_EQ(e.VkSimbolo(), ".");
  EXPECT_EQ(e.VkProvedor(), "77");
  EXPECT_EQ(e.VkTerminal(), " 3 ");
  EXPECT_EQ(e.VkPais(), "CO");
  EXPECT_EQ(e.VkIsoLeng(), "es");
  EXPECT_EQ(e.VkAccion(), "U");
  EXPECT_EQ(e.VkTipoProvee(), "P");
  EXPECT_EQ(e.VkTipoEstacion(), "E");
  EXPECT_EQ(e.VkFechaVence(), MakeDateTime(QDate(2030, 3, 15)));
  EXPECT_EQ(e.CnnDestString(), "Provider=SQLite;Data Source=/s.db");
  // The source connection object receives the string as well as the property, so it can be opened
  // later without setting it again.
  EXPECT_EQ(e.CnxOrigen()->ConnectionString(), "Provider=SQLite;Data Source=/x.db");
}

TEST_F(EngineObjectTest, IniciarIgnoresAnExpirationThatIsNoDateAndKeepsOnlyTheDate) {
  clVyk6 e(tp.platform);
  // The thirteen empty arguments lead up to the expiration. A text that is no date leaves the
  // default in place and stops nothing.
  e.Iniciar({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "no es fecha");
  EXPECT_EQ(e.VkFechaVence(), MakeDateTime(QDate(2078, 12, 31)));
  // Read as day, month, year; the time 10:20:30 is dropped, leaving 15 March 2030 at midnight.
  e.Iniciar({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "15/03/2030 10:20:30");
  EXPECT_EQ(e.VkFechaVence(), MakeDateTime(QDate(2030, 3, 15)));
}

TEST_F(EngineObjectTest, IniciarPreparesTheDestinationOnlyWhenAskedAndOnce) {
  clVyk6 e(tp.platform);
  // The last argument asks for the destination: false creates no object, the first true creates
  // it, and the repeated true must return the same pointer.
  e.Iniciar({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, false);
  EXPECT_FALSE(e.CnnDestIniciado());
  EXPECT_EQ(e.CnxDestino(), nullptr);
  e.Iniciar({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true);
  EXPECT_TRUE(e.CnnDestIniciado());
  vyk6::Connection* dest = e.CnxDestino();
  e.Iniciar({}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, true);
  EXPECT_EQ(e.CnxDestino(), dest);
}

TEST_F(EngineObjectTest, ReleasingAnUnusedObjectShowsNothingAndClearsTheLabel) {
  { clVyk6 e(tp.platform); }
  EXPECT_EQ(tp.box.count(), 0);
  // The engine is released at the end of the block above, and its label must not remain for errors
  // raised later.
  EXPECT_EQ(ModVyk6::ModuloActual(), "");
}

TEST_F(EngineObjectTest, CreatesObjectsByProgramIdentifier) {
  // Returns an owning pointer to a common base, so the concrete class is checked with a cast.
  auto engine = CreateObject("Vyk6Lib.clVyk6");
  ASSERT_NE(dynamic_cast<clVyk6*>(engine.get()), nullptr);
  // The identifier is matched without regard to case, yet the object reports its own spelling, not
  // the caller's.
  auto scrambler = CreateObject("vyk6lib.CLENCRY");
  ASSERT_NE(dynamic_cast<clEncry*>(scrambler.get()), nullptr);
  EXPECT_EQ(scrambler->ProgId(), "Vyk6Lib.clEncry");
  // An unknown identifier gives null and no exception, so callers have to test the result.
  EXPECT_EQ(CreateObject("Vyk6Lib.Other"), nullptr);
}

}  // namespace
}  // namespace Vyk6Lib
