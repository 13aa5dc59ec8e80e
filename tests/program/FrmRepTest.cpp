// The report window: its checks, the listing by table, state, dates and
// action, the grid's columns by field type, and closing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/clVyk6.h"
#include "platform/RecordSetFill.h"
#include "program/DataGrid.h"
#include "program/FmtGrid.h"
#include "program/FrmRep.h"
#include "program/MaskedDate.h"
#include "program/RecordSetModel.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

// Drives the report window the way a user does: Open starts the program and shows the window, the
// small helpers fill in its controls by object name, and a test then clicks CmdListar and reads
// the grid or the message box. The helpers work through report, so Open has to come before them.
class FrmRepTest : public ProgramTest {
 protected:
  // Starts the program on the fixture's folder, then creates, loads and shows a new window. Making
  // it the active window matters to the checks that read the focus. The start is checked with
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  FrmRep& Open() {
    EXPECT_TRUE(mVyk6::InicioPrograma(app->folder()));
    report = new FrmRep;
    report->Cargar();
    report->show();
    QApplication::setActiveWindow(report);
    Settle();
    return *report;
  }
  void Click(const char* name) {
    QTest::mouseClick(Child<QPushButton>(*report, name), Qt::LeftButton);
  }
  // A name missing from the list makes findText return -1, which clears the selection, so a
  // misspelt table behaves as if none had been chosen.
  void Table(const QString& t) {
    QComboBox* c = Child<QComboBox>(*report, "CboTab");
    c->setCurrentIndex(c->findText(t));
  }
  // Ticks the date filter and fills both ends, written day-month-year. The texts go in as given,
  // so a test can pass an impossible or half-typed date.
  void Dates(const QString& from, const QString& to) {
    Child<QCheckBox>(*report, "CheFecha")->setChecked(true);
    Child<MaskedDate>(*report, "MeFec_0")->SetTexto(from);
    Child<MaskedDate>(*report, "MeFec_1")->SetTexto(to);
  }
  // Ticks the action filter; an empty name leaves the filter on with nothing selected, the state
  // the "action" check needs.
  void Action(const QString& a) {
    Child<QCheckBox>(*report, "CheAcc")->setChecked(true);
    QComboBox* c = Child<QComboBox>(*report, "CboAcc");
    c->setCurrentIndex(a.isEmpty() ? -1 : c->findText(a));
  }
  DataGrid* grid() { return Child<DataGrid>(*report, "DgLis"); }
  // The texts of one column of the grid, top to bottom.
  QStringList Column(const QString& field) {
    RecordSetModel* m = grid()->Modelo();
    // Finds the column by its trimmed heading, so the tests need not know its position. It stays
    // -1 when no heading matches, and then no valid cell is read.
    int col = -1;
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal).toString().trimmed() == field) col = c;
    QStringList texts;
    for (int r = 0; r < m->rowCount(); ++r) texts << m->data(m->index(r, col)).toString();
    return texts;
  }
  // Turns null by itself once the window is destroyed, which is how the closing test knows that
  // the window is gone.
  QPointer<FrmRep> report;
};

TEST_F(FrmRepTest, TheChecksOfAListing) {
  // One invalid form: a label for the trace, the steps that fill the form, the message expected
  // and the name of the control that must end up with the focus.
  struct Case {
    const char* what;
    std::function<void()> set;
    QString box;
    const char* focus;
  };
  // The steps are stored as functions because the window does not exist yet; they run after Open
  // and act on the window that report points to by then.
  const QList<Case> cases = {
      {"no table", [] {}, "Debe seleccionar un elemento de la lista de tablas !", "CboTab"},
      {"start",
       [this] {
         // The underscore leaves the day unfinished, while the end date is valid, so the message
         // can come from the start date alone.
         Table("Carrier");
         Dates("3_-03-2024", "05-03-2024");
       },
       "Fecha inicial Incorrecta !", "MeFec_0"},
      {"end",
       [this] {
         Table("Carrier");
         Dates("01-03-2024", "32-03-2024");
       },
       "Fecha Final Incorrecta !", "MeFec_1"},
      {"range",
       [this] {
         // Each date is valid by itself, but 2 March comes after 1 March; the focus is expected on
         // the end date.
         Table("Carrier");
         Dates("02-03-2024", "01-03-2024");
       },
       "Intervalo de fechas Incorrecto !", "MeFec_1"},
      {"action",
       [this] {
         Table("Carrier");
         Action("");
       },
       "Debe seleccionar un elemento de la lista de tipos de acción !", "CboAcc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    c.set();
    // Cleared after the form is filled, so the count of one below belongs to the click alone.
    box().Clear();
    Click("CmdListar");
    // Stops the test here if no box came up, since the next lines read the last one.
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().text, c.box);
    EXPECT_EQ(box().last().title, "Mensaje de validación");
    EXPECT_EQ(report->focusWidget(), Child<QWidget>(*report, c.focus));
    EXPECT_FALSE(grid()->isVisible());
    // Unloads this window before the next case, because Open overwrites report with a new one.
    mVyk6::Descargar(report);
    Settle();
  }
}

TEST_F(FrmRepTest, ListsByStateDatesAndActionWithItsCaption) {
  app->Insert("Customer", {{"CustomerNumber", "1"}, {"UpdateDate", "20240302 08:00:00"}});
  // Customers 2 and 3 differ in their times on 5 March, 23:58:00 and 23:59:30. With 05-03-2024 as
  // the end date the first is listed and the second is not, so the upper limit falls between those
  // two times.
  app->Insert("Customer", {{"CustomerNumber", "2"},
                           {"StatusFlag", 1},
                           {"ActionType", "U"},
                           {"UpdateDate", "20240305 23:58:00"}});
  app->Insert("Customer", {{"CustomerNumber", "3"},
                           {"StatusFlag", 1},
                           {"ActionType", "U"},
                           {"UpdateDate", "20240305 23:59:30"}});
  // Stamped at exactly midnight, so finding it in the range from 01-03-2024 to 01-03-2024 shows
  // that the start of the range is inclusive.
  app->Insert("Customer", {{"CustomerNumber", "4"},
                           {"StatusFlag", 1},
                           {"ActionType", "D"},
                           {"UpdateDate", "20240301 00:00:00"}});
  // One combination of filters with the customers and caption expected. An empty from or action
  // leaves that filter unticked.
  struct Case {
    const char* option;
    QString from, to, action;
    QStringList numbers;
    QString caption;
  };
  // In the third case customer 1 falls out by state, 3 by its time and 4 by its action, leaving 2.
  // The caption carries the state but not the dates or the action, and has no suffix under
  // OptTodos.
  for (const Case& c :
       {Case{"OptSinProcesar", "", "", "", {"1"}, "Customer /Sin procesar"},
        Case{"OptProcesados", "", "", "", {"2", "3", "4"}, "Customer /Procesado"},
        Case{
            "OptProcesados", "01-03-2024", "05-03-2024", "Actualiza", {"2"}, "Customer /Procesado"},
        Case{"OptTodos", "", "", "", {"1", "2", "3", "4"}, "Customer"},
        Case{"OptTodos", "01-03-2024", "01-03-2024", "", {"4"}, "Customer"},
        Case{"OptTodos", "", "", "Elimina", {"4"}, "Customer"}}) {
    SCOPED_TRACE(std::string(c.option) + " " + c.from.toStdString() + " " + c.action.toStdString());
    Open();
    Table("Customer");
    Child<QRadioButton>(*report, c.option)->setChecked(true);
    if (!c.from.isEmpty()) Dates(c.from, c.to);
    if (!c.action.isEmpty()) Action(c.action);
    Click("CmdListar");
    EXPECT_EQ(box().count(), 0);
    EXPECT_TRUE(grid()->isVisible());
    // Compares lists, so the order of the rows counts as well as which ones are there.
    EXPECT_EQ(Column("CustomerNumber"), c.numbers);
    EXPECT_EQ(grid()->Caption(), c.caption);
    mVyk6::Descargar(report);
    Settle();
  }
}

TEST_F(FrmRepTest, ColumnsAreSizedAndFormattedByFieldType) {
  app->Insert("Customer", {{"CustomerNumber", "77"}, {"UpdateDate", "20241213 10:05:09"}});
  Open();
  Table("Customer");
  Child<QRadioButton>(*report, "OptTodos")->setChecked(true);
  Click("CmdListar");
  QTableView* view = grid()->Vista();
  RecordSetModel* m = grid()->Modelo();
  const double dpi = view->logicalDpiX();
  // A column's position, its heading, its base width in twips and whether it is right-aligned.
  struct Col {
    int index;
    const char* name;
    int twips;
    bool right;
  };
  // CustomerId INTEGER, ActionType VARCHAR(1), CustomerNumber VARCHAR(10),
  // CustomerName VARCHAR(50), UpdateDate DATETIME, StatusFlag INTEGER.
  for (const Col& c : {Col{0, "CustomerId", 1000, true}, Col{1, "ActionType", 500, false},
                       Col{2, "CustomerNumber", 1200, false}, Col{3, "CustomerName", 1800, false},
                       Col{15, "UpdateDate", 1800, true}, Col{14, "StatusFlag", 1000, true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m->headerData(c.index, Qt::Horizontal).toString().trimmed(), c.name);
    // At least its twips; wider where its heading needs it (a date also
    // where its text needs it).
    const int heading = view->horizontalHeader()->sectionSizeHint(c.index);
    // A date column may also be widened to fit its text, so it has just a lower limit; the others
    // must match exactly.
    if (c.index == 15)
      EXPECT_GE(view->columnWidth(c.index), std::max(mVyk6::Pixeles(c.twips, dpi), heading));
    else
      EXPECT_EQ(view->columnWidth(c.index), std::max(mVyk6::Pixeles(c.twips, dpi), heading));
    EXPECT_EQ(m->Derecha(c.index), c.right);
  }
  // The stored 20241213 10:05:09 appears with the day first and the Spanish short month name.
  EXPECT_EQ(Column("UpdateDate"), QStringList{"13/dic/2024 10:05:09"});

  // Listing again replaces the rows and formats the columns anew.
  app->Insert("Customer", {{"CustomerNumber", "78"}});
  // Squeezes CustomerName to 5 pixels, so the width checked after the second listing can only be
  // right if the columns were sized again. At 96 dpi its 1800 twips are 120 pixels.
  view->setColumnWidth(3, 5);
  Click("CmdListar");
  EXPECT_EQ(Column("CustomerNumber"), QStringList({"77", "78"}));
  EXPECT_EQ(view->columnWidth(3),
            std::max(mVyk6::Pixeles(1800, dpi), view->horizontalHeader()->sectionSizeHint(3)));
}

TEST_F(FrmRepTest, NoColumnShowsLessThanItsHeadingOrItsCells) {
  // Gives each table a single row with no values named, which is why one row is expected from each
  // listing below.
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  Child<QRadioButton>(*report, "OptTodos")->setChecked(true);
  // The same window lists one table after another, so the columns must be sized for the new table
  // and not keep the widths of the previous one.
  for (const QString& t : TableNames()) {
    SCOPED_TRACE(t.toStdString());
    Table(t);
    Click("CmdListar");
    QTableView* view = grid()->Vista();
    RecordSetModel* m = grid()->Modelo();
    ASSERT_EQ(m->rowCount(), 1);
    const QFontMetrics heads = view->horizontalHeader()->fontMetrics();
    const QFontMetrics cells = view->fontMetrics();
    // The widest size given by field type, 167 pixels at 96 dpi. A cell whose text is longer than
    // this may be cut off, but a heading may not.
    const int widest = mVyk6::Pixeles(2500, view->logicalDpiX());
    for (int c = 0; c < m->columnCount(); ++c) {
      const QString heading = m->headerData(c, Qt::Horizontal).toString();
      const QString cell = m->data(m->index(0, c)).toString();
      SCOPED_TRACE(heading.toStdString());
      EXPECT_GE(view->columnWidth(c), heads.horizontalAdvance(heading));
      EXPECT_GE(view->columnWidth(c), std::min(cells.horizontalAdvance(cell), widest))
          << cell.toStdString();
    }
  }
}

TEST(FmtGrid, WidthFormatAndAlignmentByTypeAndSize) {
  using namespace adtype;
  // A field type and size with the width, number format and alignment expected. Zero twips means
  // that the column keeps the width the grid gave it.
  struct Case {
    int type;
    int size;
    int twips;
    QString format;
    bool right;
  };
  // Size matters for the text types, and the cases sit on both sides of each step: up to 3 gives
  // 500 twips, 10 gives 1200, 20 gives 1500, 40 gives 1600, 60 gives 1800, 100 gives 2200 and
  // anything longer 2500. Sizes 0 and -1 count as the longest.
  const QList<Case> cases = {
      {kSmallInt, 0, 800, "", false},
      {kTinyInt, 0, 800, "", false},
      {kUnsignedTinyInt, 0, 800, "", false},
      {kInteger, 0, 1000, "", true},
      {kSingle, 0, 1400, "Standard", true},
      {kDouble, 0, 1400, "Standard", true},
      {kDecimal, 0, 1400, "Standard", true},
      {kNumeric, 0, 1400, "Standard", true},
      {kCurrency, 0, 1500, "Standard", true},
      {kDate, 0, 1800, "dd/mmm/yyyy hh:mm:ss", true},
      {kDBDate, 0, 1800, "dd/mmm/yyyy hh:mm:ss", true},
      {kDBTime, 0, 1800, "dd/mmm/yyyy hh:mm:ss", true},
      {kDBTimeStamp, 0, 1800, "dd/mmm/yyyy hh:mm:ss", true},
      {kBoolean, 0, 700, "YES/NO", false},
      {kVarChar, 1, 500, "", false},
      {kVarChar, 3, 500, "", false},
      {kChar, 4, 1200, "", false},
      {kWChar, 10, 1200, "", false},
      {kVarWChar, 11, 1500, "", false},
      {kVarChar, 20, 1500, "", false},
      {kLongVarChar, 21, 1600, "", false},
      {kVarChar, 40, 1600, "", false},
      {kVarChar, 41, 1800, "", false},
      {kLongVarWChar, 60, 1800, "", false},
      {kVarChar, 61, 2200, "", false},
      {kVarChar, 100, 2200, "", false},
      {kVarChar, 101, 2500, "", false},
      {kVarChar, 0, 2500, "", false},
      {kVarChar, -1, 2500, "", false},
      {kBigInt, 0, 0, "", false},
      {kBinary, 0, 0, "", false},
  };
  QList<FieldInfo> fields;
  for (const Case& c : cases)
    fields.append({QStringLiteral("F%1").arg(fields.size()), c.type, c.size});
  RecordSet rs;
  // One row of null values: the widths, formats and alignments come from the field types, not from
  // the data.
  RecordSetFill::Fill(rs, fields, QList<QVariant>(fields.size()));
  DataGrid grid;
  grid.SetDataSource(&rs);
  // Read before formatting, as the width that the types without a rule, kBigInt and kBinary, must
  // still have afterwards.
  const int gridWidth = grid.Vista()->columnWidth(0);
  mVyk6::FmtGrid(grid, rs);
  const double dpi = grid.Vista()->logicalDpiX();
  for (int i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(QStringLiteral("type %1 size %2").arg(c.type).arg(c.size).toStdString());
    if (c.format.startsWith("dd/"))  // widened to its text in the grid's font
      EXPECT_GE(grid.Vista()->columnWidth(i), mVyk6::Pixeles(c.twips, dpi));
    else
      EXPECT_EQ(grid.Vista()->columnWidth(i), c.twips ? mVyk6::Pixeles(c.twips, dpi) : gridWidth);
    EXPECT_EQ(grid.Modelo()->FormatoNumero(i), c.format);
    EXPECT_EQ(grid.Modelo()->Derecha(i), c.right);
  }
  // An inch is 1440 twips. 500 twips come to 33.3 pixels at 96 dpi and 66.7 at 192, so 33 and 67
  // show rounding to the nearest pixel, not truncation.
  EXPECT_EQ(mVyk6::Pixeles(1440, 96), 96);
  EXPECT_EQ(mVyk6::Pixeles(500, 96), 33);
  EXPECT_EQ(mVyk6::Pixeles(500, 192), 67);
}

TEST(FmtGrid, DateColumnsShowTheWholeDateAndTimeAtAnyFontSize) {
  // One date in each month, so the widest short month name is among them whatever the font.
  QList<QVariant> values;
  for (int month = 1; month <= 12; ++month)
    values << QDateTime(QDate(2024, month, 28), QTime(23, 58, 58));
  RecordSet rs;
  QList<FieldInfo> fields;
  for (int type : {adtype::kDate, adtype::kDBDate, adtype::kDBTime, adtype::kDBTimeStamp})
    fields.append({QStringLiteral("F%1").arg(type), type, 0});
  // Fill takes the values as one flat list, row after row: 12 dates in 4 columns make 48 values.
  QList<QVariant> rows;
  for (const QVariant& v : values)
    for (qsizetype f = 0; f < fields.size(); ++f) rows << v;
  RecordSetFill::Fill(rs, fields, rows);
  for (double points : {8.25, 16.5}) {  // the program's font at 100% and at twice its size
    SCOPED_TRACE(points);
    // A new grid for each size, with its font set before FmtGrid runs, because the date columns
    // are measured in that font.
    DataGrid grid;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    grid.setFont(font);
    grid.SetDataSource(&rs);
    mVyk6::FmtGrid(grid, rs);
    QTableView* view = grid.Vista();
    // QTableView makes sizeHintForColumn protected, while the base class has it public, so it is
    // called through a base pointer.
    const QAbstractItemView* cells = view;  // the width its cells' texts ask for
    for (int c = 0; c < fields.size(); ++c) {
      EXPECT_GE(view->columnWidth(c), cells->sizeHintForColumn(c)) << c;
      EXPECT_GE(view->columnWidth(c), mVyk6::Pixeles(1800, view->logicalDpiX())) << c;
    }
  }
}

TEST(FmtGrid, CellsShowInTheirColumnsFormat) {
  RecordSet rs;
  // Eight values over four fields make two rows; the second holds false, -3 and two nulls.
  RecordSetFill::Fill(rs,
                      {{"b", adtype::kBoolean, 0},
                       {"n", adtype::kDouble, 0},
                       {"d", adtype::kDBTimeStamp, 0},
                       {"t", adtype::kVarChar, 10}},
                      {true, 12345.756, QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)), "x", false,
                       -3, QVariant(), QVariant()});
  DataGrid grid;
  grid.SetDataSource(&rs);
  mVyk6::FmtGrid(grid, rs);
  RecordSetModel* m = grid.Modelo();
  auto text = [&](int r, int c) { return m->data(m->index(r, c)).toString(); };
  EXPECT_EQ(text(0, 0), "YES");
  EXPECT_EQ(text(1, 0), "NO");
  // Two decimals, rounded, with a decimal comma and no thousands separator; the whole number -3
  // gets its decimals too.
  EXPECT_EQ(text(0, 1), "12345,76");
  EXPECT_EQ(text(1, 1), "-3,00");
  EXPECT_EQ(text(0, 2), "15/mar/2024 14:05:09");
  // A null date shows as an empty cell, not as some default date.
  EXPECT_EQ(text(1, 2), "");
  EXPECT_EQ(text(0, 3), "x");
  EXPECT_FALSE(m->flags(m->index(0, 3)) & Qt::ItemIsEditable);
}

TEST_F(FrmRepTest, ClosingClosesTheDestinationConnection) {
  // Runs the same check for the button and for the window's own close, since both must release the
  // connection.
  for (const char* how : {"Salir", "close box"}) {
    SCOPED_TRACE(how);
    Open();
    Table("Carrier");
    Click("CmdListar");
    // Makes sure that the listing did open the connection; otherwise finding it closed at the end
    // would prove nothing.
    EXPECT_TRUE(mVyk6::oMotor->CnnDestIsOpen());
    if (std::string(how) == "Salir")
      Click("CmdSalir");
    else
      report->close();
    Settle();
    // A null pointer here means that the window was destroyed, not merely hidden.
    EXPECT_FALSE(report);
    EXPECT_FALSE(mVyk6::oMotor->CnnDestIsOpen());
  }
}

TEST_F(FrmRepTest, AnUnreachableDestinationShowsTheListingsErrorBox) {
  // Set before Open, so the program starts with a path whose folder does not exist.
  app->SetOption(21, "no/such/folder/staging.db");
  Open();
  Table("Carrier");
  Click("CmdListar");
  ASSERT_GE(box().count(), 2);  // the engine's box, then the listing's
  EXPECT_TRUE(box().last().text.endsWith("  Listar"));
  EXPECT_TRUE(box().last().title.startsWith("Error No. "));
  // The button must be usable again after the failure, so the user can retry the listing.
  EXPECT_TRUE(Child<QWidget>(*report, "CmdListar")->isEnabled());
  EXPECT_FALSE(grid()->isVisible());
}

}  // namespace
}  // namespace vyk6::test
