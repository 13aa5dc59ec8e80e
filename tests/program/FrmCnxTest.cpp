// The options dialog: loading, the company and provider lists, the key
// rules, the checks of a save in their order, the confirmation, the save in
// one transaction and its rollback.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "program/FrmCnx.h"
#include "program/FrmVyk.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

// Drives the real dialog through its named widgets and then reads the store directly, so that what
// was written can be told from what the dialog or the engine holds in memory. Message boxes are
// answered from a queue filled beforehand.
class FrmCnxTest : public ProgramTest {
 protected:
  // Starts the program on the test folder and opens the dialog.
  FrmCnx& Open() {
    // The start succeeds even when the store is missing; the user then gets a message and the
    // dialog opens with its design texts.
    EXPECT_TRUE(mVyk6::InicioPrograma(app->folder()));
    // The dialog has no parent and deletes itself when closed. A test that calls Open again must
    // unload the previous dialog first, since the pointer to it is overwritten here.
    dialog = new FrmCnx;
    dialog->Cargar();
    dialog->show();
    // Keyboard focus belongs to the active window, and many tests check which box has it.
    QApplication::setActiveWindow(dialog);
    Settle();
    return *dialog;
  }
  QLineEdit* Edit(const char* name) { return Child<QLineEdit>(*dialog, name); }
  QPlainTextEdit* Dir() { return Child<QPlainTextEdit>(*dialog, "TxtDir"); }
  void Click(const char* name) {
    QTest::mouseClick(Child<QPushButton>(*dialog, name), Qt::LeftButton);
  }
  QStringList Items(const char* list) {
    QStringList items;
    QListWidget* l = Child<QListWidget>(*dialog, list);
    for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
    return items;
  }
  // Asks the store and not the engine, so a save that only changed memory would show up as a
  // failure.
  QString Option(int number) {
    return app->StoreScalar("SELECT Valor FROM VykOptions WHERE NumOpc=?", {number}).toString();
  }
  // Gives one text per row, such as "01|1234|O|1": company, provider, type and close flag, in
  // order of company. The terminal is a QVariant because it may be a number or a text such as
  // "T1".
  QStringList Providers(const QVariant& terminal) {
    QStringList rows;
    RecordSet rs;
    auto cnn = tp.platform.data->NewConnection();
    // An engine of its own supplies the connection string, which leaves the program's
    // mVyk6::oMotor as the test had it.
    Vyk6Lib::clVyk6 e(tp.platform);
    e.GetPwdDbConfig(app->folder());
    cnn->SetConnectionString(e.GetCnxionParametros());
    EXPECT_TRUE(cnn->Open().ok());
    EXPECT_TRUE(cnn->OpenRecordSet("SELECT CodCia, IdProvee, TipoOrden, EstOrden FROM VykCias "
                                   "WHERE IdTerm=? ORDER BY CodCia",
                                   rs, {terminal})
                    .ok());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
      rows << QStringList{rs.Value(0).toString(), rs.Value(1).toString(), rs.Value(2).toString(),
                          rs.Value(3).toString()}
                  .join('|');
    return rows;
  }
  // Fills every box with valid values, SQL authentication.
  void Valid() {
    // SQL authentication makes the user name obligatory, so the user box is filled too. The
    // terminal, the two lists and the automatic switch stay as loaded; a test that needs others
    // sets them after this call.
    Child<QRadioButton>(*dialog, "OptSql")->setChecked(true);
    Edit("TxtServidor")->setText("srv");
    Edit("TxtBase")->setText("db");
    Edit("TxtUsuario")->setText("user");
    Edit("TxtClave")->setText("Clave 1");
    // A save checks that the folder exists and can be written in, so a made-up name would not do.
    Dir()->setPlainText(app->folder());
    Edit("TxtNom")->setText("salida.mnt");
  }
  // Becomes null once the dialog is deleted, which is how the tests see that it closed.
  QPointer<FrmCnx> dialog;
};

TEST_F(FrmCnxTest, LoadsTheStoredOptionsAndTheTerminalsProviders) {
  app->SetOption(4, "007");
  // The empty pieces between and after the commas must vanish: only 01 and 02 reach the list.
  app->SetOption(6, "01,,02,");
  app->SetOption(30, "1");
  app->SetOption(31, "2,30");
  Vyk6Lib::clEncry c(tp.platform);
  // The password is stored encrypted, so the test stores it in that form and expects the box to
  // show the plain text.
  c.Encrytar("secreto");
  app->SetOption(24, c.EnyNuevaCadena());
  // Terminal "007" finds the rows of 7, so the codes are compared as numbers. Company 5 is shown
  // as 05 and provider 42 filled to ten digits; the row of NULLs gets provider zero, type O and
  // close flag 0. The row of terminal 1 must not appear.
  app->ExecStore(
      "INSERT INTO VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES "
      "(7,'5','42','X',1), (7,'02',NULL,NULL,NULL), (1,'09','1','O',0)");
  Open();
  EXPECT_EQ(Edit("TxtServidor")->text(), "(local)");
  EXPECT_EQ(Edit("TxtBase")->text(), "staging.db");
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "OptSqlite")->isChecked());
  // SQLite needs no user, so that box is off while this choice is set.
  EXPECT_FALSE(Edit("TxtUsuario")->isEnabled());
  EXPECT_EQ(Edit("TxtClave")->text(), "secreto");
  EXPECT_EQ(Dir()->toPlainText(), app->folder());
  EXPECT_EQ(Edit("TxtTer")->text(), "007");
  EXPECT_TRUE(Child<QCheckBox>(*dialog, "CheAuto")->isChecked());
  EXPECT_TRUE(Edit("TxtMin")->isVisible());
  EXPECT_EQ(Edit("TxtMin")->text(), "2");
  EXPECT_EQ(Edit("TxtSeg")->text(), "30");
  EXPECT_EQ(Items("LstCias"), QStringList({"01", "02"}));
  EXPECT_EQ(Items("LstProv"), QStringList({"05=0000000042;X;1", "02=0000000000;O;0"}));
  EXPECT_EQ(box().count(), 0);
}

TEST_F(FrmCnxTest, DigitBoxesRefuseCharactersOnlyAndKeepEveryOtherKey) {
  Open();
  Child<QCheckBox>(*dialog, "CheAuto")->setChecked(true);  // shows the minutes and seconds
  Settle();
  QClipboard* clipboard = QApplication::clipboard();
  // Each key on "12" with the cursor at `at` (-1: everything selected): the
  // text and cursor after it, and the clipboard when it matters. The
  // seconds' box holds two digits: what would add one is tried in the others.
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int at;
    QString clip;  // put on the clipboard before the key
    QString text;
    int cursor;
    QString clipAfter;  // empty: not looked at
    bool adds;          // adds a character
  };
  // A paste is taken whole or not at all: "a4" leaves "12" alone instead of adding just the 4.
  // Ctrl+X on the selected text must empty the box and also fill the clipboard, though X as a
  // plain letter is refused.
  const QList<Case> cases = {
      {"digit", Qt::Key_5, Qt::NoModifier, 2, "", "125", 3, "", true},
      {"letter", Qt::Key_X, Qt::NoModifier, 2, "", "12", 2, "", false},
      {"capital", Qt::Key_X, Qt::ShiftModifier, 1, "", "12", 1, "", false},
      {"space", Qt::Key_Space, Qt::NoModifier, 2, "", "12", 2, "", false},
      {"minus", Qt::Key_Minus, Qt::NoModifier, 0, "", "12", 0, "", false},
      {"backspace", Qt::Key_Backspace, Qt::NoModifier, 2, "", "1", 1, "", false},
      {"delete", Qt::Key_Delete, Qt::NoModifier, 0, "", "2", 0, "", false},
      {"left", Qt::Key_Left, Qt::NoModifier, 2, "", "12", 1, "", false},
      {"right", Qt::Key_Right, Qt::NoModifier, 1, "", "12", 2, "", false},
      {"home", Qt::Key_Home, Qt::NoModifier, 2, "", "12", 0, "", false},
      {"end", Qt::Key_End, Qt::NoModifier, 1, "", "12", 2, "", false},
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier, 1, "", "12", 2, "", false},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, -1, "x", "12", 2, "12", false},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier, -1, "x", "", 0, "12", false},
      {"Ctrl+V of a digit", Qt::Key_V, Qt::ControlModifier, 2, "4", "124", 3, "", true},
      {"Ctrl+V of other text", Qt::Key_V, Qt::ControlModifier, 2, "a4", "12", 2, "", false},
      {"Shift+Insert of other text", Qt::Key_Insert, Qt::ShiftModifier, 2, "T1", "12", 2, "",
       false},
  };
  for (const char* name : {"TxtPro", "TxtTer", "TxtProvId", "TxtMin", "TxtSeg"}) {
    QLineEdit* e = Edit(name);
    for (const Case& c : cases) {
      if (c.adds && e->maxLength() < 3) continue;
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      e->setFocus();
      // setText moves the cursor to the end, so the starting position is set only after it.
      e->setText("12");
      if (c.at < 0)
        e->selectAll();
      else
        e->setCursorPosition(c.at);
      // Set for every case, since a copy or cut of the case before would otherwise still be there.
      clipboard->setText(c.clip);
      QTest::keyClick(e, c.key, c.mods);
      EXPECT_EQ(e->text(), c.text);
      EXPECT_EQ(e->cursorPosition(), c.cursor);
      if (!c.clipAfter.isEmpty()) {
        EXPECT_EQ(clipboard->text(), c.clipAfter);
      }
    }
    // Ctrl+A selects the whole box; Ctrl+Z undoes a deletion.
    e->setText("12");
    e->setCursorPosition(1);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(e->selectedText(), "12") << name;
    // The selection made by Ctrl+A goes in one deletion. As setText clears the undo history, this
    // deletion is the only step that Ctrl+Z can take back.
    QTest::keyClick(e, Qt::Key_Backspace);
    ASSERT_EQ(e->text(), "") << name;
    QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e->text(), "12") << name;
    // Tab and Shift+Tab leave the box and come back to it.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_Tab);
    // The neighbour is asked for, not named, so the check holds for all five boxes whatever the
    // tab order is.
    QWidget* next = dialog->focusWidget();
    EXPECT_NE(next, e) << name;
    // Qt reports Shift+Tab as the key Backtab, not as Tab with a modifier.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dialog->focusWidget(), e) << name;
  }
  // Enter keeps its chain; Esc still closes the dialog from a digit box.
  Edit("TxtMin")->setFocus();
  QTest::keyClick(Edit("TxtMin"), Qt::Key_Return);
  EXPECT_EQ(dialog->focusWidget(), Edit("TxtSeg"));
  QTest::keyClick(Edit("TxtSeg"), Qt::Key_Escape);
  Settle();
  // Esc closes and deletes the dialog, which turns the pointer null.
  EXPECT_FALSE(dialog);
  EXPECT_EQ(box().count(), 0);
}

TEST_F(FrmCnxTest, ATerminalCodeThatIsNoNumberKeepsItsOwnProviders) {
  // Read as a number, "T1" would become 0 and bring in the providers of terminal 0. The row below
  // is there to catch that.
  app->SetOption(4, "T1");
  app->ExecStore(
      "INSERT INTO VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES (0,'09','1','O',0)");
  Open();
  EXPECT_EQ(Items("LstProv"), QStringList());  // never terminal 0's
  Valid();
  Edit("TxtProvCia")->setText("01");
  Edit("TxtProvId")->setText("1234");
  Click("CmdAddProv");
  box().Clear();
  // The confirmation appears while the click is being handled, so its answer has to be queued
  // before the click.
  box().Push(BoxAnswer::Yes);
  Click("CmdAceptar");
  EXPECT_EQ(box().count(), 1);
  EXPECT_EQ(Option(4), "T1");
  // The provider is stored as typed, "1234"; the ten digits seen in the list are added for display
  // only.
  EXPECT_EQ(Providers("T1"), QStringList{"01|1234|O|0"});
  EXPECT_EQ(Providers(0), QStringList{"09|1|O|0"});
  // A second dialog, loaded afresh, proves that the saved row is found again under "T1" and does
  // not merely linger in the first one's list.
  FrmCnx again;
  again.Cargar();
  QStringList items;
  QListWidget* list = Child<QListWidget>(again, "LstProv");
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  EXPECT_EQ(items, QStringList{"01=0000001234;O;0"});
}

// The fourth choice: a PostgreSQL server, with its user and password.
TEST_F(FrmCnxTest, APostgresqlServerIsTheFourthChoice) {
  // Option 22 names the kind of server; it must be in place before Open, which loads it.
  app->SetOption(22, "POSTGRESQL");
  Open();
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "OptPostgres")->isChecked());
  EXPECT_TRUE(Edit("TxtUsuario")->isEnabled());
  EXPECT_TRUE(Edit("TxtClave")->isEnabled());
  Child<QRadioButton>(*dialog, "OptSqlite")->setChecked(true);
  EXPECT_FALSE(Edit("TxtUsuario")->isEnabled());
  Valid();
  // Valid chooses SQL authentication, so this choice has to come after it.
  Child<QRadioButton>(*dialog, "OptPostgres")->setChecked(true);
  // Server and port stay together as one text and are stored unsplit.
  Edit("TxtServidor")->setText("db1:5433");
  Edit("TxtUsuario")->setText("vyk6");
  box().Clear();
  box().Push(BoxAnswer::Yes);
  Click("CmdAceptar");
  EXPECT_EQ(Option(22), "POSTGRESQL");
  EXPECT_EQ(Option(20), "db1:5433");
}

TEST_F(FrmCnxTest, WithoutAStoreTheDialogKeepsItsDesignTexts) {
  // Removed before Open, so that both the start and the loading of the dialog meet the missing
  // store.
  QFile::remove(app->folder() + "dbini.mdb");
  Open();
  EXPECT_EQ(BoxTexts().last(), "La base de datos de configuración inicial no existe !");
  EXPECT_EQ(Edit("TxtServidor")->text(), "(local)");
  EXPECT_EQ(Edit("TxtBase")->text(), "dbvyk6");
  EXPECT_TRUE(Child<QRadioButton>(*dialog, "OptSql")->isChecked());
  EXPECT_EQ(Edit("TxtUsuario")->text(), "corvan");
  EXPECT_EQ(Edit("TxtClave")->text().size(), 10);
  EXPECT_EQ(Edit("TxtPro")->text(), "1");
  EXPECT_EQ(Edit("TxtTip")->text(), "O");
  EXPECT_EQ(Edit("TxtCia")->text(), "01");
  EXPECT_TRUE(Items("LstCias").isEmpty());
  EXPECT_TRUE(Items("LstProv").isEmpty());
}

TEST_F(FrmCnxTest, CompanyCodesAreAddedOnceWithALeadingZeroAndRemovedAsTyped) {
  Open();
  struct Step {
    const char* button;
    QString code;
    QStringList list;
    QString box;
  };
  // All steps run on the same dialog, so each list continues from the step before. Adding pads the
  // code, "5" to "05", and so finds it twice; removing compares the text as typed, so "5" does not
  // find "05".
  const QList<Step> steps = {
      {"CmdAdd", "5", {"05"}, ""},
      {"CmdAdd", "05", {"05"}, "El código de compañía '05' ya fué agregado a la lista !"},
      {"CmdDel", "5", {"05"}, "Código de compañía '5' No existe !"},
      {"CmdAdd", "12", {"05", "12"}, ""},
      {"CmdDel", "05", {"12"}, ""},
      {"CmdAdd",
       "  ",
       {"12"},
       "El campo o variable 'CÓDIGO DE COMPAÑIA' No puede contener un valor "
       "NULO o de longitud cero!\r\nEscriba un valor correcto en este campo"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " " + s.code.toStdString());
    box().Clear();
    Edit("TxtCia")->setText(s.code);
    Click(s.button);
    EXPECT_EQ(Items("LstCias"), s.list);
    EXPECT_EQ(BoxTexts(), s.box.isEmpty() ? QStringList() : QStringList{s.box});
    // The focus returns to the code box after failures too, ready for the next code.
    EXPECT_EQ(dialog->focusWidget(), Edit("TxtCia"));
  }
  QListWidget* list = Child<QListWidget>(*dialog, "LstCias");
  // An item view gets its mouse events on the viewport, and visualItemRect gives coordinates
  // relative to it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(Edit("TxtCia")->text(), "12");
}

TEST_F(FrmCnxTest, ProviderEntriesAreOnePerCompany) {
  Open();
  struct Step {
    const char* button;
    QString code, provider, type;
    bool close;
    QStringList list;
    QString box;
  };
  // The company alone decides what is a duplicate: 01 is refused a second time although provider
  // and type differ. An empty type becomes O, and the check box gives the last field, 1 or 0. A
  // refused step must leave the list as it was.
  const QList<Step> steps = {
      {"CmdAddProv", "1", "42", "", false, {"01=0000000042;O;0"}, ""},
      {"CmdAddProv",
       "01",
       "7",
       "X",
       true,
       {"01=0000000042;O;0"},
       "El código de compañía '01' ya fué agregado a la lista !"},
      {"CmdAddProv", "2", "7", "X", true, {"01=0000000042;O;0", "02=0000000007;X;1"}, ""},
      {"CmdDelProv",
       "3",
       "",
       "",
       false,
       {"01=0000000042;O;0", "02=0000000007;X;1"},
       "Código de compañía '3' No existe !"},
      {"CmdDelProv", "01", "", "", false, {"02=0000000007;X;1"}, ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.button) + " " + s.code.toStdString());
    box().Clear();
    Edit("TxtProvCia")->setText(s.code);
    Edit("TxtProvId")->setText(s.provider);
    Edit("TxtProvTipo")->setText(s.type);
    Child<QCheckBox>(*dialog, "CheCerrarOrden")->setChecked(s.close);
    Click(s.button);
    EXPECT_EQ(Items("LstProv"), s.list);
    EXPECT_EQ(BoxTexts(), s.box.isEmpty() ? QStringList() : QStringList{s.box});
    if (!s.box.isEmpty()) {
      // One side is made a std::string so that the texts are compared and not the two pointers.
      EXPECT_EQ(box().last().title,
                s.button == std::string("CmdAddProv") ? "Mensaje de Validación" : "Eliminar");
    }
  }
  Edit("TxtProvCia")->setText("03");
  Edit("TxtProvId")->clear();
  Click("CmdAddProv");
  // The first 40 characters end just after "No", enough to tell which field the message names.
  EXPECT_EQ(box().last().text.left(40), "El campo o variable 'ID DE PROVEEDOR' No");
  EXPECT_EQ(dialog->focusWidget(), Edit("TxtProvId"));
}

TEST_F(FrmCnxTest, DigitBoxesTakeOnlyDigitsAndEnterMovesOn) {
  Open();
  QLineEdit* pro = Edit("TxtPro");
  pro->clear();
  pro->setFocus();
  // Typed key by key, the letters, the minus and the space are dropped and "42" remains. The file
  // name box below takes the same kinds of characters, so the rule is not applied to every box.
  QTest::keyClicks(pro, "4a-2 b");
  EXPECT_EQ(pro->text(), "42");
  QTest::keyClick(pro, Qt::Key_Backspace);
  EXPECT_EQ(pro->text(), "4");
  QLineEdit* name = Edit("TxtNom");
  name->clear();
  QTest::keyClicks(name, "a-b c");
  EXPECT_EQ(name->text(), "a-b c");

  struct Hop {
    const char* from;
    const char* to;
  };
  // The dialog opens with SQLite chosen, so Enter in TxtBase skips the disabled user box and goes
  // to the folder.
  for (const Hop& h :
       {Hop{"TxtServidor", "TxtBase"}, Hop{"TxtBase", "TxtDir"}, Hop{"TxtNom", "TxtPro"},
        Hop{"TxtPro", "TxtTer"}, Hop{"TxtTer", "TxtTip"}, Hop{"TxtTip", "TxtCia"},
        Hop{"TxtProvId", "TxtProvTipo"}, Hop{"TxtProvTipo", "CmdAddProv"}}) {
    SCOPED_TRACE(h.from);
    QWidget* from = Child<QWidget>(*dialog, h.from);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(dialog->focusWidget(), Child<QWidget>(*dialog, h.to));
  }
  // SQLite authentication: no user box, TxtBase jumps to the folder. SQL: to the user.
  Child<QRadioButton>(*dialog, "OptSql")->setChecked(true);
  Edit("TxtBase")->setFocus();
  QTest::keyClick(Edit("TxtBase"), Qt::Key_Return);
  EXPECT_EQ(dialog->focusWidget(), Edit("TxtUsuario"));
  QTest::keyClick(Dir(), Qt::Key_Return);
  Dir()->setFocus();
  QTest::keyClick(Dir(), Qt::Key_Return);
  EXPECT_EQ(dialog->focusWidget(), Edit("TxtNom"));
  // A QPlainTextEdit would normally break the line on Enter, which would put a line feed in the
  // folder's path; here the key only moves the focus.
  EXPECT_FALSE(Dir()->toPlainText().contains('\n'));
  // Enter in the company code adds it.
  Edit("TxtCia")->setText("7");
  Edit("TxtCia")->setFocus();
  QTest::keyClick(Edit("TxtCia"), Qt::Key_Return);
  EXPECT_EQ(Items("LstCias"), QStringList{"07"});
}

TEST_F(FrmCnxTest, TheChecksOfASaveInTheirOrder) {
  QTemporaryDir other;
  struct Case {
    const char* what;
    std::function<void()> change;
    QString box;
    const char* focus;
  };
  // Begins with the quote that closes the field's name, so each case adds only the opening text
  // and the name.
  const QString blank =
      "' No puede contener un valor NULO o de longitud cero!\r\nEscriba un valor correcto en este "
      "campo";
  // Each case spoils one thing in a valid form, so the single message can only come from that. An
  // empty minutes box counts as zero, and 60 seconds are refused even beside a valid minute. The
  // setText calls go past the key rules of the digit boxes, which is how a line feed gets into the
  // terminal.
  const QList<Case> cases = {
      {"server", [this] { Edit("TxtServidor")->setText("  "); },
       "El campo o variable 'NOMBRE DEL SERVIDOR" + blank, "TxtServidor"},
      {"database", [this] { Edit("TxtBase")->clear(); },
       "El campo o variable 'NOMBRE DE BASE DE DATOS" + blank, "TxtBase"},
      {"user with SQL", [this] { Edit("TxtUsuario")->clear(); },
       "El campo o variable 'NOMBRE DE USUARIO" + blank, "TxtUsuario"},
      {"folder", [this] { Dir()->clear(); },
       "El campo o variable 'UBICACIÓN DE ARCHIVO PLANO" + blank, "TxtDir"},
      {"missing folder", [this] { Dir()->setPlainText(app->folder() + "no/such"); },
       "Directorio incorrecto: Ubicación de archivo no existe !", "TxtDir"},
      {"folder it cannot write in", [this] { Dir()->setPlainText("/proc"); },
       "Directorio incorrecto: no se puede escribir en la ubicación de archivo !", "TxtDir"},
      {"file name", [this] { Edit("TxtNom")->clear(); },
       "El campo o variable 'NOMBRE DE ARCHIVO PLANO" + blank, "TxtNom"},
      {"seconds 60",
       [this] {
         Child<QCheckBox>(*dialog, "CheAuto")->setChecked(true);
         Edit("TxtMin")->setText("1");
         Edit("TxtSeg")->setText("60");
       },
       "Valor inválido en el campo segundos. Máximo 59", "TxtSeg"},
      {"no interval",
       [this] {
         Child<QCheckBox>(*dialog, "CheAuto")->setChecked(true);
         Edit("TxtMin")->clear();
         Edit("TxtSeg")->setText("0");
       },
       "El valor del intervalo de tiempo (minutos/segundos) debe ser mayor que cero !", "TxtMin"},
      {"file name with a folder", [this] { Edit("TxtNom")->setText("../salida.mnt"); },
       "Nombre de archivo incorrecto: escriba solo el nombre del archivo, sin carpeta !", "TxtNom"},
      {"file name with a separator", [this] { Edit("TxtNom")->setText("sub\\salida.mnt"); },
       "Nombre de archivo incorrecto: escriba solo el nombre del archivo, sin carpeta !", "TxtNom"},
      {"line feed in the terminal", [this] { Edit("TxtTer")->setText("7\n8"); },
       "Valor inválido en el campo ID DE TERMINAL: no puede contener caracteres de control !",
       "TxtTer"},
      {"tab in the password", [this] { Edit("TxtClave")->setText("Clave\t1"); },
       "Valor inválido en el campo CONTRASEÑA: no puede contener caracteres de control !",
       "TxtClave"},
  };
  const QString before = Option(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    Valid();
    c.change();
    box().Clear();
    Click("CmdAceptar");
    // One box only: a refused save stops at its first message and never gets to the confirmation.
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().text, c.box);
    // The two titles differ in one capital letter: "Validación" goes with the empty fields, whose
    // text contains "NULO", and "validación" with the others.
    EXPECT_EQ(box().last().title,
              c.box.contains("NULO") ? "Mensaje de Validación" : "Mensaje de validación");
    EXPECT_EQ(box().last().style, BoxStyle::ExclamationOk());
    EXPECT_EQ(dialog->focusWidget(), Child<QWidget>(*dialog, c.focus));
    EXPECT_EQ(Option(20), before);
    // Unloads this dialog before the next round opens another and overwrites the pointer.
    mVyk6::Descargar(dialog);
  }
}

TEST_F(FrmCnxTest, OnlyYesToTheConfirmationWrites) {
  Open();
  Valid();
  // No and Cancel must do the same: the server stays "(local)" and does not become the "srv" that
  // Valid typed.
  for (BoxAnswer a : {BoxAnswer::No, BoxAnswer::Cancel}) {
    box().Clear();
    box().Push(a);
    Click("CmdAceptar");
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().text,
              "Va a modificar el registro de configuración de vyk6 \r\n¿Esta usted completamente "
              "seguro ?");
    EXPECT_EQ(box().last().title, "Guardar Opciones");
    EXPECT_EQ(box().last().style, (BoxStyle{BoxIcon::Exclamation, BoxButtons::YesNoCancel, 2}));
    EXPECT_EQ(Option(20), "(local)");
  }
}

TEST_F(FrmCnxTest, ASaveWritesTheOptionsAndProvidersAndRefreshesTheProgram) {
  app->ExecStore(
      "INSERT INTO VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES (1,'09','1','O',0)");
  // The dialog is opened from the main window's menu and not by Open, because the save must also
  // refresh the label of that window.
  FrmVyk main;
  ASSERT_TRUE(main.Cargar(app->folder()));
  main.findChild<QAction*>("MnuOpc_0")->trigger();
  dialog = main.Opciones();
  ASSERT_TRUE(dialog);
  // The apostrophes in the folder and in the user name would break an SQL text put together by
  // hand; both must come back unchanged.
  const QString folder = app->folder() + "it's here";
  ASSERT_TRUE(QDir().mkpath(folder));
  Valid();
  Dir()->setPlainText(folder);
  Edit("TxtUsuario")->setText("o'neil");
  Edit("TxtTer")->setText("3");
  // An emptied number box is written as "0", as option 3 shows below.
  Edit("TxtPro")->clear();
  Edit("TxtCia")->setText("02");
  Click("CmdAdd");
  Edit("TxtCia")->setText("1");
  Click("CmdAdd");
  Edit("TxtProvCia")->setText("01");
  Edit("TxtProvId")->setText("1234");
  Child<QCheckBox>(*dialog, "CheCerrarOrden")->setChecked(true);
  Click("CmdAddProv");
  Child<QCheckBox>(*dialog, "CheAuto")->setChecked(true);
  // Zero minutes are allowed as long as the seconds make the interval greater than zero.
  Edit("TxtMin")->setText("0");
  Edit("TxtSeg")->setText("45");
  box().Clear();
  box().Push(BoxAnswer::Yes);
  Click("CmdAceptar");
  EXPECT_EQ(box().count(), 1);

  // The slash at the end is added by the save; the box held the folder without it.
  EXPECT_EQ(Option(1), folder + "/");
  EXPECT_EQ(Option(2), "salida.mnt");
  EXPECT_EQ(Option(3), "0");
  EXPECT_EQ(Option(4), "3");
  // The codes keep the order in which they were added and are not sorted: 02 came first, then "1",
  // padded to 01.
  EXPECT_EQ(Option(6), "02,01");
  EXPECT_EQ(Option(20), "srv");
  EXPECT_EQ(Option(22), "SQL");
  EXPECT_EQ(Option(23), "o'neil");
  Vyk6Lib::clEncry c(tp.platform);
  // The stored password is decrypted for the comparison, since option 24 does not hold it as
  // typed.
  c.Decrytar(Option(24));
  EXPECT_EQ(c.EnyNuevaCadena(), "Clave 1");
  EXPECT_EQ(Option(30), "1");
  EXPECT_EQ(Option(31), "0,45");
  EXPECT_EQ(Providers(3), QStringList({"01|1234|O|1", "09|1|O|0"}));  // the list, under the new id
  EXPECT_EQ(Providers(1), QStringList{"09|1|O|0"});  // the old terminal's rows stay

  // The running engine must work with the new options at once, without a restart of the program.
  Vyk6Lib::clVyk6& e = *mVyk6::oMotor;
  EXPECT_EQ(e.VkDirArchivo(), folder + "/");
  EXPECT_EQ(e.OptTiempo(), "0,45");
  EXPECT_TRUE(e.OptAutomatico());
  EXPECT_EQ(e.CnnDestString(),
            "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=db;User ID=o'neil;Password=Clave 1");
  EXPECT_EQ(main.findChild<QLabel*>("LabEst")->text(), "Automático");
  // A save does not close the dialog: it stays open, with the focus back on the first box and the
  // button enabled again.
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->focusWidget(), Edit("TxtServidor"));
  EXPECT_TRUE(Child<QWidget>(*dialog, "CmdAceptar")->isEnabled());
}

TEST_F(FrmCnxTest, AnUncheckedIntervalAndAnEmptyPasswordAreWrittenAsSuch) {
  Open();
  Valid();
  // Valid turned SQL authentication on; Windows authentication replaces it and disables the user
  // box.
  Child<QRadioButton>(*dialog, "OptWindows")->setChecked(true);
  Edit("TxtClave")->clear();
  Child<QCheckBox>(*dialog, "CheAuto")->setChecked(false);
  box().Push(BoxAnswer::Yes);
  Click("CmdAceptar");
  EXPECT_EQ(Option(22), "WINDOWS");
  EXPECT_EQ(Option(23), "user");  // disabled, still written
  EXPECT_EQ(Option(24), "");
  EXPECT_EQ(Option(30), "0");
  // With the automatic switch off, the interval is written as zero minutes and zero seconds, not
  // left at its earlier value.
  EXPECT_EQ(Option(31), "0,0");
  EXPECT_EQ(mVyk6::oMotor->OptTiempo(), "");
  EXPECT_FALSE(mVyk6::oMotor->OptAutomatico());
}

TEST_F(FrmCnxTest, AFailingSaveThatIsCancelledRollsEverythingBack) {
  app->ExecStore(
      "INSERT INTO VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES (1,'09','1','O',0)");
  // Created after the row above, which it would have refused too. From here on each insert of a
  // provider fails, while the options and the deletion of old rows could still go through.
  app->ExecStore(
      "CREATE TRIGGER refuse BEFORE INSERT ON VykCias BEGIN SELECT RAISE(ABORT, 'no more "
      "companies'); END");
  Open();
  Valid();
  Edit("TxtProvCia")->setText("01");
  Edit("TxtProvId")->setText("5");
  Click("CmdAddProv");
  box().Clear();
  // Yes confirms the save, Retry runs it again into the same error, and Cancel gives up: one
  // confirmation and two error boxes, three in all.
  box().Push({BoxAnswer::Yes, BoxAnswer::Retry, BoxAnswer::Cancel});
  Click("CmdAceptar");
  ASSERT_EQ(box().count(), 3);
  EXPECT_TRUE(box().shown()[1].title.startsWith("Error No. "));
  EXPECT_EQ(box().shown()[1].style, BoxStyle::ErrorRetryCancel());
  EXPECT_TRUE(box().shown()[1].text.startsWith("Se ha producido un error : \r\n["));
  EXPECT_TRUE(box().shown()[1].text.contains("no more companies"));
  // The options belong to the same transaction as the providers, so the failed insert takes them
  // back as well.
  EXPECT_EQ(Option(20), "(local)");
  EXPECT_EQ(Option(22), "SQLITE");
  // The terminal's old row is still there, so nothing of the attempt to replace the list has
  // remained.
  EXPECT_EQ(Providers(1), QStringList{"09|1|O|0"});
  EXPECT_TRUE(Child<QWidget>(*dialog, "CmdAceptar")->isEnabled());
  EXPECT_EQ(mVyk6::oMotor->OptServidor(), "(local)");  // memory untouched
}

TEST_F(FrmCnxTest, CloseDiscardsWhatWasNotSaved) {
  Open();
  Edit("TxtServidor")->setText("changed");
  // Esc closes without asking about the changed server, hence no box, and the store keeps its old
  // value.
  QTest::keyClick(dialog, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(dialog);
  EXPECT_EQ(Option(20), "(local)");
  EXPECT_EQ(box().count(), 0);
}

}  // namespace
}  // namespace vyk6::test
