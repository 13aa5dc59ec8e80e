// The options dialog: loading, the two lists, the key rules and closing.
// Saving is in FrmCnxSave.cpp.
#include "FrmCnx.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QShortcut>
#include <QTimer>
#include <QValidator>

#include "Icons.h"
#include "PassGate.h"
#include "ProviderItem.h"
#include "Vyk6Lib/Cycle.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"
#include "ui_FrmCnx.h"

namespace {

// A box of digits alone takes no pasted or dropped text with anything else
// in it. A value loaded with other characters (a terminal code such as
// "T1") is shown as it is and may be edited: Qt refuses an edit only when
// the text before it was acceptable.
class SoloDigitos : public QValidator {
 public:
  using QValidator::QValidator;
  // An empty text passes the loop and is Acceptable, so a box can be cleared. "12" is Acceptable
  // and "1a" Invalid; no text is answered with Intermediate.
  State validate(QString& input, int& /*pos*/) const override {
    for (const QChar c : input)
      if (c < u'0' || c > u'9') return Invalid;
    return Acceptable;
  }
};

// The terminal is bound to the placeholder as provider::Terminal converts it, the same conversion
// the save uses for its DELETE and INSERT, so both address the same rows.
const QString kCompaniasTerminal = QStringLiteral("SELECT * FROM VykCias WHERE IdTerm=?");
const QString kCodigoCompania = QStringLiteral("código de compañia");
}  // namespace

FrmCnx::FrmCnx(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::FrmCnx>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Closing destroys the object, so work that may outlive the window must hold it through a
  // QPointer, as CmdAceptar_Click does.
  setAttribute(Qt::WA_DeleteOnClose);
  mVyk6::RegistrarVentana(this);
  mVyk6::AspectoVentana(this);
  // The array lets the loops here and in CheAuto_Click treat the two interval labels together with
  // their boxes.
  LbAut[0] = ui->LbAut_0;
  LbAut[1] = ui->LbAut_1;

  QPalette azul = ui->LbLstCias->palette();
  azul.setColor(QPalette::WindowText, QColor(0, 0, 128));
  for (QLabel* l : {ui->LbLstCias, ui->LbLstProv, LbAut[0], LbAut[1]}) l->setPalette(azul);
  // 42 is the character code of the asterisk, which masks the password.
  ui->TxtClave->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  ui->TxtDir->setFixedHeight(ui->TxtDir->fontMetrics().lineSpacing() * 2 +
                             2 * ui->TxtDir->frameWidth() + 8);
  // Short boxes as wide as what they take.
  const QFontMetrics fm = ui->TxtTip->fontMetrics();
  const int pad = 16;
  for (QLineEdit* e : {ui->TxtTip, ui->TxtProvTipo})
    e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("WW")) + pad);
  for (QLineEdit* e : {ui->TxtCia, ui->TxtProvCia, ui->TxtSeg})
    e->setFixedWidth(fm.horizontalAdvance(QStringLiteral("WWW")) + pad);
  ui->TxtMin->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0000")) + pad);
  ui->CmdDir->setIcon(icons::Carpeta());
  ui->CmdDir->setToolTip(QStringLiteral("Elegir la carpeta del archivo plano"));
  // The interval boxes and labels keep their place in the layout while hidden, so the form does
  // not jump when CheAuto_Click shows them. They are hidden by hand here because toggled fires
  // only on a change of state.
  for (QWidget* w : {static_cast<QWidget*>(ui->TxtMin), static_cast<QWidget*>(ui->TxtSeg),
                     static_cast<QWidget*>(LbAut[0]), static_cast<QWidget*>(LbAut[1])}) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
    w->hide();
  }
  ui->CheRetener->setEnabled(false);  // until "Proceso Automático" is checked
  // The filter gives these boxes their Enter order, the selection of their text on focus and the
  // refusal of typed non-digits. A new text box needs an entry here and a branch in Enter to join
  // the chain.
  for (QWidget* w : {static_cast<QWidget*>(ui->TxtServidor), static_cast<QWidget*>(ui->TxtBase),
                     static_cast<QWidget*>(ui->TxtUsuario), static_cast<QWidget*>(ui->TxtClave),
                     static_cast<QWidget*>(ui->TxtDir), static_cast<QWidget*>(ui->TxtNom),
                     static_cast<QWidget*>(ui->TxtPro), static_cast<QWidget*>(ui->TxtTer),
                     static_cast<QWidget*>(ui->TxtTip), static_cast<QWidget*>(ui->TxtCia),
                     static_cast<QWidget*>(ui->TxtProvCia), static_cast<QWidget*>(ui->TxtProvId),
                     static_cast<QWidget*>(ui->TxtProvTipo), static_cast<QWidget*>(ui->TxtMin),
                     static_cast<QWidget*>(ui->TxtSeg)})
    w->installEventFilter(this);
  // Each validator is a child of its box and is deleted with it.
  for (QLineEdit* e : DigitBoxes()) e->setValidator(new SoloDigitos(e));

  connect(ui->CmdAdd, &QPushButton::clicked, this, &FrmCnx::CmdAdd_Click);
  connect(ui->CmdDel, &QPushButton::clicked, this, &FrmCnx::CmdDel_Click);
  connect(ui->CmdAddProv, &QPushButton::clicked, this, &FrmCnx::CmdAddProv_Click);
  connect(ui->CmdDelProv, &QPushButton::clicked, this, &FrmCnx::CmdDelProv_Click);
  connect(ui->CmdAceptar, &QPushButton::clicked, this, &FrmCnx::CmdAceptar_Click);
  connect(ui->CmdCerrar, &QPushButton::clicked, this, &FrmCnx::CmdCerrar_Click);
  connect(ui->CmdDir, &QToolButton::clicked, this, &FrmCnx::CmdDir_Click);
  connect(ui->CheAuto, &QCheckBox::toggled, this, &FrmCnx::CheAuto_Click);
  // Switching from one radio button to another fires toggled twice, off for the old one and on for
  // the new one. Acting on the second alone runs Autenticacion_Click once, with the new choice
  // already in place.
  for (QRadioButton* o : {ui->OptWindows, ui->OptSql, ui->OptSqlite, ui->OptPostgres})
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      if (on) Autenticacion_Click();
    });
  // A clicked company goes into the entry box, where CmdDel_Click looks for the code to remove.
  connect(ui->LstCias, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ui->TxtCia->setText(item->text()); });
  // The first two characters of a provider line are its company code, the part CmdDelProv_Click
  // compares.
  connect(ui->LstProv, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ui->TxtProvCia->setText(item->text().left(2)); });
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, ui->CmdCerrar, &QPushButton::click);
  connect(&mVyk6::Envio(), &PassGate::NoticeChanged, ui->LabEspera, &QLabel::setText);
}

// Defined here, where ui_FrmCnx.h is included, because unique_ptr needs the complete Ui::FrmCnx to
// delete it and the header only declares that class.
FrmCnx::~FrmCnx() = default;

void FrmCnx::Cargar() { CargarOpciones(); }

// Reads the configuration into the shared engine first, then fills the boxes from the engine's
// getters. The Configuring object lives until the function returns, so it also spans the filling
// of both lists. When the engine reports no options, the form stays as the constructor left it.
void FrmCnx::CargarOpciones() {
  const PassGate::Configuring configuring(mVyk6::Envio());
  Vyk6Lib::clVyk6& motor = *mVyk6::oMotor;
  motor.ReadParametes(mVyk6::RutaApp);
  if (!motor.OptExiste()) return;
  ui->TxtServidor->setText(motor.OptServidor());
  ui->TxtBase->setText(motor.OptBasedeDatos());
  // Surrounding blanks are cut before the comparison. A text other than the three names selects
  // Windows, the same fallback Autenticacion() uses when saving.
  const QString auth = vyk6::regional::Trim(motor.OptAutenticacion());
  if (auth == u"SQL")
    ui->OptSql->setChecked(true);
  else if (auth == u"SQLITE")
    ui->OptSqlite->setChecked(true);
  else if (auth == u"POSTGRESQL")
    ui->OptPostgres->setChecked(true);
  else
    ui->OptWindows->setChecked(true);
  ui->TxtUsuario->setText(motor.OptUsuario());
  // The box holds the readable password; Guardar scrambles it again before it is stored.
  ui->TxtClave->setText(motor.PwdDecrypt());
  ui->TxtDir->setPlainText(motor.VkDirArchivo());
  ui->TxtNom->setText(motor.VkFilename());
  ui->TxtPro->setText(motor.VkProvedor());
  ui->TxtTer->setText(motor.VkTerminal());
  ui->TxtTip->setText(motor.VkTipoOrden());
  // Checking the box fires CheAuto_Click, which shows the interval boxes and enables CheRetener.
  if (motor.OptAutomatico()) {
    ui->CheAuto->setChecked(true);
    const QString tiempo = motor.OptTiempo();
    // The interval is stored as minutes, a comma and seconds: "5,30" has its comma at 1 and gives
    // 5 and 30. Without a comma indexOf gives -1, so "5" becomes 5 minutes and 0 seconds.
    const qsizetype coma = tiempo.indexOf(u',');
    if (coma < 1) {
      ui->TxtMin->setText(tiempo);
      ui->TxtSeg->setText(QStringLiteral("0"));
    } else {
      ui->TxtMin->setText(tiempo.left(coma));
      ui->TxtSeg->setText(tiempo.mid(coma + 1));
    }
  } else {
    ui->CheAuto->setChecked(false);
  }
  // Set whether or not the automatic send is on: a disabled check box keeps its mark, and
  // Retener() saves it as it stands.
  ui->CheRetener->setChecked(vyk6::cycle::RetenerFilas(motor));
  LlenarCompanias(motor.VkCompania());
  LlenarProveedores(motor.VkTerminal());
}

// Undoes the join of the save: "01,02" gives two items. Empty parts are skipped, so an empty
// setting leaves an empty list instead of one blank item.
void FrmCnx::LlenarCompanias(const QString& companias) {
  ui->LstCias->clear();
  for (const QString& codigo : companias.split(u',', Qt::SkipEmptyParts))
    ui->LstCias->addItem(codigo);
}

// Lists the provider rows of one terminal over a connection of its own. The list is cleared first,
// so a failed opening or query leaves it empty.
void FrmCnx::LlenarProveedores(const QString& terminal) {
  ui->LstProv->clear();
  std::unique_ptr<vyk6::Connection> cnn;
  // Declared after cnn, so an early return destroys the record set before its connection.
  vyk6::RecordSet rs;
  if (!mVyk6::Intentar(QString(), [&] {
        cnn = vyk6::DefaultPlatform().data->NewConnection();
        cnn->SetConnectionString(mVyk6::oMotor->GetCnxionParametros());
        return cnn->Open();
      }))
    return;
  if (!mVyk6::Intentar(QString(), [&] {
        return cnn->OpenRecordSet(kCompaniasTerminal, rs, {provider::Terminal(terminal)});
      }))
    return;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    ui->LstProv->addItem(provider::DeFila(
        rs.Value(QStringLiteral("CodCia")), rs.Value(QStringLiteral("IdProvee")),
        rs.Value(QStringLiteral("TipoOrden")), rs.Value(QStringLiteral("EstOrden"))));
  rs.Close();
  cnn->Close();
}

// Adds the typed company to the list once. The focus returns to the box on every path, so codes
// can be entered one after another.
void FrmCnx::CmdAdd_Click() {
  if (!mVyk6::ValidaCampo(ui->TxtCia->text(), kCodigoCompania)) {
    ui->TxtCia->setFocus();
    return;
  }
  QString codigo = ui->TxtCia->text();
  // A one-character code gets a leading zero, "1" becoming "01", before the search for duplicates,
  // so that both spellings count as the same company.
  if (codigo.size() < 2) codigo.prepend(u'0');
  if (!ui->LstCias->findItems(codigo, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
    mVyk6::Validacion(QStringLiteral("El código de compañía '") + codigo +
                          QStringLiteral("' ya fué agregado a la lista !"),
                      QStringLiteral("Mensaje de Validación"));
    ui->TxtCia->setFocus();
    return;
  }
  ui->LstCias->addItem(codigo);
  ui->TxtCia->setFocus();
}

// Looks for the code exactly as typed, with no zero added. With an empty list nothing is searched
// and no message about a missing code appears.
void FrmCnx::CmdDel_Click() {
  const QString codigo = ui->TxtCia->text();
  if (mVyk6::ValidaCampo(codigo, kCodigoCompania) && ui->LstCias->count() > 0) {
    // Deleting a QListWidgetItem also takes it out of its list, so no separate removal is needed
    // below.
    const auto found = ui->LstCias->findItems(codigo, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
      mVyk6::Validacion(
          QStringLiteral("Código de compañía '") + codigo + QStringLiteral("' No existe !"),
          QStringLiteral("Eliminar"));
    else
      delete found.front();
  }
  ui->TxtCia->setFocus();
}

// Completes the entry boxes as it checks them, so the operator sees the padded company and the
// default order type even when a later check stops the addition.
void FrmCnx::CmdAddProv_Click() {
  if (!mVyk6::ValidaCampo(ui->TxtProvCia->text(), kCodigoCompania)) {
    ui->TxtProvCia->setFocus();
    return;
  }
  // The length is measured without surrounding blanks: " 1 " becomes "01", while a code of two or
  // more characters stays in the box as typed.
  const QString recortado = vyk6::regional::Trim(ui->TxtProvCia->text());
  if (recortado.size() < 2) ui->TxtProvCia->setText(QStringLiteral("0") + recortado);
  if (!mVyk6::ValidaCampo(ui->TxtProvId->text(), QStringLiteral("Id de proveedor"))) {
    ui->TxtProvId->setFocus();
    return;
  }
  if (vyk6::regional::IsBlank(ui->TxtProvTipo->text()))
    ui->TxtProvTipo->setText(QStringLiteral("O"));
  const QString codigo = ui->TxtProvCia->text();
  // A company may have one provider entry. The comparison takes the first two characters of the
  // line, so a second "01" is refused even with another provider id or order type.
  for (int i = 0; i < ui->LstProv->count(); ++i) {
    if (ui->LstProv->item(i)->text().startsWith(codigo.left(2))) {
      mVyk6::Validacion(QStringLiteral("El código de compañía '") + codigo +
                            QStringLiteral("' ya fué agregado a la lista !"),
                        QStringLiteral("Mensaje de Validación"));
      ui->TxtProvCia->setFocus();
      return;
    }
  }
  // The line's text is all the list keeps of an entry: Escribir takes it apart again with
  // provider::Leer, so both must agree on its layout.
  ui->LstProv->addItem(provider::Nuevo(codigo, ui->TxtProvId->text(), ui->TxtProvTipo->text(),
                                       ui->CheCerrarOrden->isChecked()));
  ui->TxtProvCia->setFocus();
}

void FrmCnx::CmdDelProv_Click() {
  const QString codigo = ui->TxtProvCia->text();
  if (mVyk6::ValidaCampo(codigo, kCodigoCompania) && ui->LstProv->count() > 0) {
    bool removed = false;
    // Stops at the first match, because the removal shifts the indexes of the lines after it.
    // takeItem hands the item over to the caller, hence the delete.
    for (int i = 0; i < ui->LstProv->count() && !removed; ++i) {
      if (ui->LstProv->item(i)->text().left(2) == codigo) {
        delete ui->LstProv->takeItem(i);
        removed = true;
      }
    }
    if (!removed)
      mVyk6::Validacion(
          QStringLiteral("Código de compañía '") + codigo + QStringLiteral("' No existe !"),
          QStringLiteral("Eliminar"));
  }
  ui->TxtProvCia->setFocus();
}

// Runs for the operator's clicks and also when CargarOpciones changes the check mark.
void FrmCnx::CheAuto_Click() {
  const bool on = ui->CheAuto->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(ui->TxtMin), static_cast<QWidget*>(ui->TxtSeg),
                     static_cast<QWidget*>(LbAut[0]), static_cast<QWidget*>(LbAut[1])})
    w->setVisible(on);
  ui->CheRetener->setEnabled(on);
}

// Disabled boxes keep their text, and a save still stores it. Enter reads the same enabled state
// to skip them.
void FrmCnx::Autenticacion_Click() {
  // A user and password for SQL Server logins and PostgreSQL.
  const bool sql = ui->OptSql->isChecked() || ui->OptPostgres->isChecked();
  ui->TxtUsuario->setEnabled(sql);
  ui->TxtClave->setEnabled(sql);
}

void FrmCnx::CmdDir_Click() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Ubicación de Archivo"), ui->TxtDir->toPlainText().trimmed());
  // A cancelled dialog returns an empty path, and the box then keeps its folder.
  if (!folder.isEmpty()) ui->TxtDir->setPlainText(mVyk6::oMotor->BarInvert(folder));
}

void FrmCnx::CmdCerrar_Click() { CerrarOpciones(); }

void FrmCnx::CerrarOpciones() { mVyk6::Descargar(this); }

void FrmCnx::closeEvent(QCloseEvent* event) {
  // The close box and Esc close without saving, like "Cerrar".
  event->accept();
}

// Moves the focus along the form's entry order. True tells eventFilter to swallow the key, which
// also keeps Enter from adding a line break to the folder box.
bool FrmCnx::Enter(QObject* box) {
  auto focus = [](QWidget* w) {
    w->setFocus();
    return true;
  };
  if (box == ui->TxtServidor) return focus(ui->TxtBase);
  // With the user box disabled the focus goes straight to the folder. The cast gives both branches
  // of the conditional a common pointer type.
  if (box == ui->TxtBase)
    return focus(ui->TxtUsuario->isEnabled() ? ui->TxtUsuario : static_cast<QWidget*>(ui->TxtDir));
  if (box == ui->TxtUsuario)
    return focus(ui->TxtClave->isEnabled() ? ui->TxtClave : static_cast<QWidget*>(ui->TxtDir));
  if (box == ui->TxtClave) return focus(ui->TxtDir);
  if (box == ui->TxtDir) return focus(ui->TxtNom);
  if (box == ui->TxtNom) return focus(ui->TxtPro);
  if (box == ui->TxtPro) return focus(ui->TxtTer);
  if (box == ui->TxtTer) return focus(ui->TxtTip);
  if (box == ui->TxtTip) return focus(ui->TxtCia);
  // Enter adds the code through the button, and CmdAdd_Click puts the focus back here for the next
  // one. On an empty box the key does nothing.
  if (box == ui->TxtCia) {
    if (!ui->TxtCia->text().isEmpty()) ui->CmdAdd->click();
    return true;
  }
  if (box == ui->TxtProvCia) {
    if (!ui->TxtProvCia->text().isEmpty()) ui->TxtProvId->setFocus();
    return true;
  }
  if (box == ui->TxtProvId) return focus(ui->TxtProvTipo);
  // Focuses the button without pressing it, so adding the entry takes a further key or click.
  if (box == ui->TxtProvTipo) return focus(ui->CmdAddProv);
  if (box == ui->TxtMin) return focus(ui->TxtSeg);
  if (box == ui->TxtSeg) {
    // The button is disabled while a save is held back or running; the focus then stays on the
    // seconds.
    if (ui->CmdAceptar->isEnabled()) ui->CmdAceptar->setFocus();
    return true;
  }
  return false;
}

// Shared by the constructor, which sets the validators, and by eventFilter, which checks the keys,
// so both rules cover the same boxes.
QList<QLineEdit*> FrmCnx::DigitBoxes() const {
  return {ui->TxtPro, ui->TxtTer, ui->TxtProvId, ui->TxtMin, ui->TxtSeg};
}

bool FrmCnx::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    // The filter sees the event before the box does, so the selection waits for the next turn of
    // the event loop. With this as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [] { mVyk6::SeleccionarTexto(); });
  } else if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (Enter(watched)) return true;
    }
    // The digit boxes refuse a typed character that is no digit; every
    // other key (Tab, the arrows, Delete, Ctrl+C, Ctrl+V ...) keeps its
    // meaning.
    const bool digitsOnly = DigitBoxes().contains(qobject_cast<QLineEdit*>(watched));
    const bool control = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Needed besides the validator, which lets edits through once a box holds a loaded text such
    // as "T1". Combinations with Ctrl or Meta pass, as do keys that carry no text.
    if (digitsOnly && !control && !key->text().isEmpty()) {
      const QChar c = key->text().front();
      // Backspace and Tab carry a control character as their text; isPrint lets them through to
      // the box.
      if (c.isPrint() && (c < u'0' || c > u'9')) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
