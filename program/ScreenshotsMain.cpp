// svyk6_screenshots: drives the operator program's windows on an
// application folder and saves a picture of each (QWidget::grab), for the
// README. On the way it does what an operator would: sends the unprocessed
// rows (the main window is taken again after that pass, with its result and
// the backlog), lists the sent ones in the report window, sends a carrier
// without a name (its error box answered Cancel) and then a new row, takes
// the history of these passes and, with --save-options, saves a change of
// the options (the confirmation answered Yes), after which it also takes
// the main window in the automatic state.
//
//   svyk6_screenshots --app DIR --out DIR [--seed] [--save-options]
//
// --seed first puts a few rows into every staging table of DIR/staging.db.
// Run it under a real display server (xcb), e.g. Xvfb.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "FrmCnx.h"
#include "FrmHis.h"
#include "FrmRep.h"
#include "FrmVyk.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/QtMsgBox.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"

namespace {

void Say(const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* window, const QString& path) {
  Settle();
  const bool ok = window->grab().save(path);
  Say((ok ? QStringLiteral("saved ") : QStringLiteral("could not save ")) + path);
  return ok;
}

template <typename T>
T* Find(QWidget* window, const char* name) {
  T* w = window->findChild<T*>(QString::fromLatin1(name));
  if (!w) Say(QStringLiteral("no control ") + QString::fromLatin1(name));
  return w;
}

// A few rows in every staging table, most of them unprocessed.
bool Seed(const QString& folder) {
  auto cnn = vyk6::DefaultPlatform().data->NewConnection();
  cnn->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + folder +
                           QStringLiteral("staging.db"));
  if (!cnn->Open().ok()) return false;
  // Changed 40 minutes ago: the backlog shows their age.
  const QString now =
      QDateTime::currentDateTime().addSecs(-40 * 60).toString(QStringLiteral("yyyyMMdd hh:mm:ss"));
  const QStringList statements = {
      QStringLiteral(
          "INSERT INTO Carrier "
          "(TerminalID,CarrierNumber,CarrierName,Address,City,Phone,ActionType,StatusFlag,"
          "UpdateDate) VALUES "
          "('1','100','Transportes del Norte','Calle 10 # 4-20','Bogotá','6015551234','A',0,?),"
          "('1','101','Carga Andina','Av. 68 # 12-01','Bogotá','6015559876','U',0,?)"),
      QStringLiteral("INSERT INTO Driver "
                     "(TerminalID,DriverNumber,DriverName,CarrierNumber,CardNumber,LastLoadDate,"
                     "ActionType,StatusFlag,UpdateDate) VALUES "
                     "('1','79555111','Pedro Gómez','100','12345678','20241201','A',0,?)"),
      QStringLiteral(
          "INSERT INTO Vehicle "
          "(TerminalID,VehicleNumber,CarrierNumber,NumberofCompartments,Compart1Size,Compart2Size,"
          "Compart3Size,Compart4Size,Compart5Size,ActionType,StatusFlag,UpdateDate) VALUES "
          "('1','SXT123','100',3,8000,8000,6000,0,0,'A',0,?)"),
      QStringLiteral("INSERT INTO Account "
                     "(SupplierNumber,CustomerNumber,AccountNumber,AccountName,AccountType,City,"
                     "ActionType,StatusFlag,UpdateDate) VALUES "
                     "('1','800123','01','Estación Norte','R','Tunja','A',0,?)"),
      QStringLiteral(
          "INSERT INTO Customer "
          "(SupplierNumber,CustomerNumber,CustomerType,CustomerName,ShortCustomerName,AddressLine1,"
          "City,Country,Phone,ContactName,ActionType,StatusFlag,UpdateDate) VALUES "
          "('1','800123','C','Combustibles del Valle S.A.','CDV','Cra 5 # "
          "8-12','Cali','CO','6024440000','Ana Ruiz','A',0,?),"
          "('1','800124','C','Estaciones La Sabana','LA SABANA','Km 3 vía "
          "Chía','Chía','CO','6018611111','Luis Díaz','A',0,?),"
          "('1','800125','C','Lubricantes Oriente','LUBRIOR','Cl 45 # "
          "7-70','Villavicencio','CO','6086620202','Marta Pardo','U',0,?),"
          "('1','800126','C','Grupo Llanos','LLANOS','Cl 1 # 2-3','Yopal','CO','6086357777','Jorge "
          "Vela','D',0,?)"),
      QStringLiteral(
          "INSERT INTO Supplier "
          "(SupplierNumber,SupplierType,SupplierName,City,ActionType,StatusFlag,UpdateDate) VALUES "
          "('400','C','Refinería Central','Barrancabermeja','A',0,?)"),
      QStringLiteral(
          "INSERT INTO Delivery "
          "(RecordType,SupplierNumber,OrderNumber,TerminalID,CustomerNumber,AccountNumber,"
          "OrderDate,OrderTime,DriverNumber,CarrierNumber,TruckNumber,TrailerNum1,"
          "Compartment1,ProductID1,OrderQuantity1,Compartment2,ProductID2,OrderQuantity2,"
          "Compartment3,ProductID3,OrderQuantity3,"
          "Compartment4,ProductID4,OrderQuantity4,Compartment5,ProductID5,OrderQuantity5,"
          "ActionType,StatusFlag,UpdateDate) VALUES "
          "('O','1','1001','1','800123','01','20241213','20241213 "
          "09:30:00','79555111','100','SXT123','SXT123',"
          "'1','123',5000,'2','123',4000,'','',0,'','',0,'','',0,'A',0,?)"),
  };
  for (const QString& sql : statements) {
    QVariantList bound;
    for (int i = 0; i < sql.count(u'?'); ++i) bound << now;
    const vyk6::Status s = cnn->Execute(sql, bound);
    if (!s.ok()) {
      Say(s.ToString());
      return false;
    }
  }
  return true;
}

// Runs one statement on DIR/staging.db.
bool Exec(const QString& folder, const QString& sql) {
  auto cnn = vyk6::DefaultPlatform().data->NewConnection();
  cnn->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + folder +
                           QStringLiteral("staging.db"));
  vyk6::Status s = cnn->Open();
  if (s.ok()) s = cnn->Execute(sql, {});
  if (!s.ok()) Say(s.ToString());
  return s.ok();
}

// Nobody sits at this display: a box that stays open for two seconds is
// reported and answered with its escape button (Cancel where it has one).
void AnswerStrayBoxes() {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    Say(QStringLiteral("box \"%1\": %2").arg(box->windowTitle(), box->text()));
    if (QAbstractButton* b = box->escapeButton()) b->click();
  });
  timer->start(2000);
}

// Answers the next modal box with its button captioned `caption`.
void AnswerNextBox(const QString& caption) {
  QTimer::singleShot(200, [caption] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) b->click();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption appOption(QStringLiteral("app"), QStringLiteral("Application folder"),
                                     QStringLiteral("DIR"));
  const QCommandLineOption outOption(
      QStringLiteral("out"), QStringLiteral("Folder of the pictures"), QStringLiteral("DIR"));
  const QCommandLineOption seedOption(QStringLiteral("seed"),
                                      QStringLiteral("Put demo rows into staging.db first"));
  const QCommandLineOption saveOption(QStringLiteral("save-options"),
                                      QStringLiteral("Save the automatic send every 0 min 30 s"));
  parser.addOptions({appOption, outOption, seedOption, saveOption});
  parser.process(app);

  static vyk6::QtMsgBox box;
  vyk6::Platform platform;
  platform.box = &box;
  vyk6::SetDefaultPlatform(platform);
  mVyk6::SetFinalizador([] {});
  AnswerStrayBoxes();

  const QString folder =
      mVyk6::ElegirRutaApp(parser.value(appOption), QString(), QDir::currentPath());
  const QString out = QDir(parser.value(outOption)).absolutePath() + u'/';
  QDir().mkpath(out);
  if (parser.isSet(seedOption) && !Seed(folder)) return 1;

  FrmVyk main;
  if (!main.Cargar(folder)) return 1;
  mVyk6::Centrar(&main);
  main.show();
  Settle();
  // Show the filter controls: one action selected.
  Find<QCheckBox>(&main, "CheAcc")->setChecked(true);
  Find<QComboBox>(&main, "CboAcc")->setCurrentIndex(0);
  bool ok = Save(&main, out + QStringLiteral("main-window.png"));

  // Send the unprocessed "Adiciona" rows of every table.
  Find<QPushButton>(&main, "CmdEnviar")->click();
  Say(QStringLiteral("sent: the flat file is %1%2")
          .arg(mVyk6::oMotor->VkDirArchivo(), mVyk6::oMotor->VkFilename()));
  ok = Save(&main, out + QStringLiteral("main-window-after-pass.png")) && ok;

  // The report: the customers sent.
  main.findChild<QAction*>(QStringLiteral("MnuOpc_1"))->trigger();
  Settle();
  FrmRep* report = main.Reporte();
  QComboBox* table = Find<QComboBox>(report, "CboTab");
  table->setCurrentIndex(table->findText(QStringLiteral("Customer")));
  Find<QRadioButton>(report, "OptTodos")->setChecked(true);
  Find<QPushButton>(report, "CmdListar")->click();
  ok = Save(report, out + QStringLiteral("report.png")) && ok;
  Find<QPushButton>(report, "CmdSalir")->click();
  Settle();

  // A carrier without a name fails (its box is answered Cancel), then a new
  // driver goes: the history of these passes.
  Find<QCheckBox>(&main, "CheAcc")->setChecked(false);
  ok = Exec(folder, QStringLiteral("INSERT INTO Carrier (TerminalID,CarrierNumber,ActionType,"
                                   "StatusFlag,UpdateDate) VALUES ('1','102','A',0,'") +
                        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hh:mm:ss")) +
                        QStringLiteral("')")) &&
       ok;
  Find<QPushButton>(&main, "CmdEnviar")->click();
  ok = Exec(folder, QStringLiteral("UPDATE Carrier SET StatusFlag=1 WHERE CarrierNumber='102'")) &&
       ok;
  ok = Exec(folder,
            QStringLiteral("INSERT INTO Driver (TerminalID,DriverNumber,DriverName,CarrierNumber,"
                           "CardNumber,LastLoadDate,ActionType,StatusFlag,UpdateDate) VALUES "
                           "('1','80111222','Rosa Mejía','101','87654321','20241210','A',0,'") +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd hh:mm:ss")) +
                QStringLiteral("')")) &&
       ok;
  Find<QPushButton>(&main, "CmdEnviar")->click();
  main.findChild<QAction*>(QStringLiteral("MnuOpc_4"))->trigger();
  Settle();
  ok = Save(main.Historial(), out + QStringLiteral("history.png")) && ok;
  Find<QPushButton>(main.Historial(), "CmdCerrar")->click();
  Settle();

  // The options.
  main.findChild<QAction*>(QStringLiteral("MnuOpc_0"))->trigger();
  Settle();
  FrmCnx* options = main.Opciones();
  ok = Save(options, out + QStringLiteral("options.png")) && ok;
  if (parser.isSet(saveOption)) {
    Find<QCheckBox>(options, "CheAuto")->setChecked(true);
    Find<QLineEdit>(options, "TxtMin")->setText(QStringLiteral("0"));
    Find<QLineEdit>(options, "TxtSeg")->setText(QStringLiteral("30"));
    AnswerNextBox(QStringLiteral("Sí"));
    Find<QPushButton>(options, "CmdAceptar")->click();
    Settle();
    Say(QStringLiteral("options saved; the main window is now: ") +
        Find<QLabel>(&main, "LabEst")->text());
    // The automatic state: its disabled controls must still be read.
    Settle();
    ok = Save(&main, out + QStringLiteral("main-window-automatic.png")) && ok;
  }
  mVyk6::FinPrograma();
  return ok ? 0 : 1;
}
