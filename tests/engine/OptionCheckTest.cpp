// The check of option values before they are stored: the options dialog's
// rules and messages, the bounds beyond them, and the values as stored.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/OptionCheck.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

// Tests that option values are either refused, with the option number, message and title, or given
// back in the form to be stored. Each case passes the changed values together with the stored
// ones, because some rules join two options. The folder option is tried on a real temporary
// folder, since its checks depend on the file system. Flat file names are checked apart, by the
// text of the name alone.
const QString kBlank =
    "' No puede contener un valor NULO o de longitud cero!\r\nEscriba un valor correcto en este "
    "campo";
// Comes right after the limit in the message, hence the leading blank: 250 and this text read "250
// caracteres!".
const QString kTooLong = " caracteres!\r\nEscriba un valor correcto en este campo";
// Expected when option 30 is "1" and option 31 is blank or zero. It is reported on option 31 even
// when option 30 is the one being changed.
const QString kNoInterval =
    "El valor del intervalo de tiempo (minutos/segundos) debe ser mayor que cero !";

class OptionCheckTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes the test framework skip the test body, so no test builds paths
  // on a folder that was not created.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // Leaving out the second argument stands for a state where no option is stored, so the result
  // rests on the changed values alone.
  CheckedOptions Check(const OptionValues& changed, const OptionValues& stored = {}) {
    return CheckOptions(changed, stored, tp.platform);
  }
  QTemporaryDir dir;
  test::TestPlatform tp;
};

TEST_F(OptionCheckTest, RefusesWithTheDialogsMessagesAndTheOptionItIsAbout) {
  // An existing path that is not a folder; as option 1 it must be refused with the same message as
  // a path that does not exist.
  const QString file = dir.filePath("plain.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Each pass adds 61 characters until the path has at least 256, one over the limit of 255. The
  // folder is really created, so that its length is the only thing wrong with it. Several short
  // parts are used because file systems limit the length of a single name.
  QString longFolder = dir.path();
  while (longFolder.size() < 256) longFolder += "/" + QString(60, 'x');
  ASSERT_TRUE(QDir().mkpath(longFolder));
  struct Case {
    OptionValues changed;
    OptionValues stored;
    // The option the refusal is about, which need not be the changed one: setting 22 to "SQL"
    // while the stored 23 is blank is refused on 23.
    int number;
    QString message;
  };
  // Several rows sit just past a limit: 60 seconds against 59, 1000 minutes against 999, 251
  // characters against 250. In option 31 the part before the comma is minutes and the part after
  // it seconds.
  const QList<Case> cases = {
      {{{20, "  "}}, {}, 20, "El campo o variable 'NOMBRE DEL SERVIDOR" + kBlank},
      {{{21, ""}}, {}, 21, "El campo o variable 'NOMBRE DE BASE DE DATOS" + kBlank},
      {{{23, ""}}, {{22, "SQL"}}, 23, "El campo o variable 'NOMBRE DE USUARIO" + kBlank},
      {{{22, "SQL"}}, {{23, " "}}, 23, "El campo o variable 'NOMBRE DE USUARIO" + kBlank},
      {{{22, "ORACLE"}},
       {},
       22,
       "Autenticación incorrecta: debe ser SQL, WINDOWS, SQLITE o POSTGRESQL !"},
      {{{22, "POSTGRESQL"}}, {{23, ""}}, 23, "El campo o variable 'NOMBRE DE USUARIO" + kBlank},
      {{{25, "required"}},
       {},
       25,
       "Modo TLS incorrecto: debe ser disable, allow, prefer, require, verify-ca o verify-full !"},
      {{{1, ""}}, {}, 1, "El campo o variable 'UBICACIÓN DE ARCHIVO PLANO" + kBlank},
      {{{1, dir.filePath("no/such")}},
       {},
       1,
       "Directorio incorrecto: Ubicación de archivo no existe !"},
      {{{1, file}}, {}, 1, "Directorio incorrecto: Ubicación de archivo no existe !"},
      {{{2, ""}}, {}, 2, "El campo o variable 'NOMBRE DE ARCHIVO PLANO" + kBlank},
      {{{31, "1,60"}}, {}, 31, "Valor inválido en el campo segundos. Máximo 59"},
      {{{31, "1000"}}, {}, 31, "Valor inválido en el campo minutos. Máximo 999"},
      {{{31, "99999999999999999999"}},
       {},
       31,
       "Intervalo de tiempo incorrecto: escriba minutos o minutos,segundos !"},
      {{{31, "-1"}},
       {},
       31,
       "Intervalo de tiempo incorrecto: escriba minutos o minutos,segundos !"},
      {{{31, "1,2,3"}},
       {},
       31,
       "Intervalo de tiempo incorrecto: escriba minutos o minutos,segundos !"},
      {{{31, "0,0"}}, {{30, "1"}}, 31, kNoInterval},
      {{{30, "1"}}, {{31, ""}}, 31, kNoInterval},
      {{{30, "2"}}, {}, 30, "Valor inválido en el campo envío automático: 0 ó 1"},
      {{{28, "si"}}, {}, 28, "Valor inválido en el campo retener filas: 0 ó 1"},
      {{{99, "31/02/2030"}}, {}, 99, "Fecha de vencimiento incorrecta !"},
      {{{99, "pronto"}}, {}, 99, "Fecha de vencimiento incorrecta !"},
      {{{99, ""}}, {}, 99, "Fecha de vencimiento incorrecta !"},
      {{{20, QString(251, 'x')}},
       {},
       20,
       "El campo o variable 'NOMBRE DEL SERVIDOR' No puede contener más de 250" + kTooLong},
      {{{5, "OX"}},
       {},
       5,
       "El campo o variable 'TIPO DE ORDEN' No puede contener más de 1" + kTooLong},
      {{{24, QString(51, 'x')}},
       {},
       24,
       "El campo o variable 'CONTRASEÑA' No puede contener más de 50" + kTooLong},
      {{{33, QString(256, 'x')}},
       {},
       33,
       "El campo o variable 'OPCIÓN 33' No puede contener más de 255" + kTooLong},
      {{{1, longFolder}},
       {},
       1,
       "El campo o variable 'UBICACIÓN DE ARCHIVO PLANO' No puede contener más de 255" + kTooLong},
      // The first failure in the dialog's order.
      {{{1, ""}, {20, ""}, {31, "1,99"}},
       {},
       20,
       "El campo o variable 'NOMBRE DEL SERVIDOR" + kBlank},
  };
  for (const Case& c : cases) {
    // The value is cut to 40 characters because some cases hold more than 250, which would swamp
    // the failure report.
    SCOPED_TRACE(c.message.toStdString() + " / " + c.changed.first().left(40).toStdString());
    const CheckedOptions r = Check(c.changed, c.stored);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.number, c.number);
    EXPECT_EQ(r.message, c.message);
    // The two titles differ only in the capital V. The messages with a line break, those ending in
    // kBlank or kTooLong, go with the capital one.
    EXPECT_EQ(r.title,
              c.message.contains(u'\r') ? "Mensaje de Validación" : "Mensaje de validación");
  }
}

TEST_F(OptionCheckTest, GivesTheValuesAsTheDialogStoresThem) {
  const QString folder = dir.path();
  struct Case {
    OptionValues changed;
    OptionValues stored;
    // The whole expected result. It holds the changed options only: setting 22 to "WINDOWS" with
    // 23 stored gives back 22 alone.
    OptionValues values;
  };
  // Blank values of 3, 4 and 5 are replaced by defaults, the one for 5 being the letter O, not a
  // zero. An interval without seconds gets them, "5" becoming "5,0". The largest accepted values,
  // "999,59" and 255 characters, are here as the counterparts of the refusals above.
  const QList<Case> cases = {
      {{{1, folder}}, {}, {{1, folder + "/"}}},
      {{{1, folder + "/"}}, {}, {{1, folder + "/"}}},
      {{{3, ""}, {4, ""}, {5, ""}}, {}, {{3, "0"}, {4, "0"}, {5, "O"}}},
      {{{4, "T1"}}, {}, {{4, "T1"}}},
      {{{23, ""}}, {{22, "SQLITE"}}, {{23, ""}}},
      {{{22, "WINDOWS"}}, {{23, ""}}, {{22, "WINDOWS"}}},
      {{{22, "POSTGRESQL"}}, {{23, "vyk6"}}, {{22, "POSTGRESQL"}}},
      {{{25, " verify-full "}}, {}, {{25, "verify-full"}}},
      {{{31, " 2 , 30 "}}, {}, {{31, "2,30"}}},
      {{{31, "5"}}, {{30, "1"}}, {{31, "5,0"}}},
      {{{31, "999,59"}}, {}, {{31, "999,59"}}},
      {{{31, ""}}, {{30, "0"}}, {{31, ""}}},
      {{{30, "1"}, {31, "0,1"}}, {}, {{30, "1"}, {31, "0,1"}}},
      {{{30, " 0 "}}, {{31, ""}}, {{30, "0"}}},
      {{{28, " 1 "}}, {}, {{28, "1"}}},
      {{{99, "01/01/2079"}}, {}, {{99, "01/01/2079"}}},
      {{{33, QString(255, 'x')}}, {}, {{33, QString(255, 'x')}}},
      {{{24, ""}}, {}, {{24, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changed.first().left(40).toStdString());
    const CheckedOptions r = Check(c.changed, c.stored);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.values, c.values);
  }
  // Trying the folder leaves nothing behind.
  EXPECT_TRUE(
      QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(OptionCheckTest, RefusesAFolderItCannotWriteIn) {
  QStringList folders{"/proc"};  // no file can be made there, even by root
  const QString locked = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  // Mode 0555 leaves reading and searching but takes away writing, so the folder is found and the
  // refusal can only come from trying to write.
  ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0555), 0);
  if (geteuid() != 0) folders << locked;  // root writes through permissions
  for (const QString& f : folders) {
    SCOPED_TRACE(f.toStdString());
    const CheckedOptions r = Check({{1, f}});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.message,
              "Directorio incorrecto: no se puede escribir en la ubicación de archivo !");
  }
  // Gives the write permission back before the fixture removes the tree. The loop uses EXPECT
  // only, so this line is reached even after a failed check.
  chmod(QFile::encodeName(locked).constData(), 0755);
}

TEST(FlatFileName, IsAFilesNameAloneWithoutControlCharacters) {
  const QString folder = "the flat file's name must be a file name, without a folder";
  const QString control = "the flat file's name must be a file name, without control characters";
  struct Row {
    // An empty problem means that the name is accepted.
    QString name, problem;
  };
  // Dots are refused only when they are the whole name, so "..salida" and "a..b mnt" pass. The
  // backslash counts as a folder separator on every platform, and 0x7F counts as a control
  // character along with those below the blank.
  for (const Row& r :
       {Row{"Felsa40.mnt", ""}, Row{"..salida", ""}, Row{"a..b mnt", ""},
        Row{"", "the flat file's name is empty"}, Row{".", folder}, Row{"..", folder},
        Row{"../x", folder}, Row{"sub/x", folder}, Row{"/tmp/x", folder}, Row{"sub\\x", folder},
        Row{"a\nb", control}, Row{"a\tb", control}, Row{QString("a") + QChar(0x7F), control}})
    EXPECT_EQ(FlatFileNameProblem(r.name), r.problem) << r.name.toStdString();
}

}  // namespace
}  // namespace vyk6
