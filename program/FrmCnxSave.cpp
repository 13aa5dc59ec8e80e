// The options dialog's save: the checks, the confirmation, the writing in
// one transaction and the refresh of the engine's settings.
#include <QPointer>
#include <QStringList>

#include "FrmCnx.h"
#include "PassGate.h"
#include "ProviderItem.h"
#include "Vyk6Lib/Cycle.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/OptionCheck.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"
#include "ui_FrmCnx.h"

namespace {

// The two statements take their values in opposite orders: value then number here, number then
// value in the INSERT. The binding lists in Escribir must follow suit.
const QString kActualizaOpcion = QStringLiteral("UPDATE VykOptions SET Valor=? WHERE NumOpc=?");
const QString kAgregaOpcion = QStringLiteral("INSERT INTO VykOptions (NumOpc,Valor) VALUES (?,?)");
const QString kBorraProveedores = QStringLiteral("DELETE FROM VykCias WHERE IdTerm=?");
const QString kAgregaProveedor = QStringLiteral(
    "INSERT INTO  VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES (?,?,?,?,?)");

using vyk6::Option;
using vyk6::regional::IsBlank;

// An option's number in the configuration store.
constexpr int N(Option option) { return vyk6::NumberOf(option); }

qint64 Entero(const QString& text) { return vyk6::NumericValue(text); }

}  // namespace

// The save runs at once or is held until the current pass ends. A held save may come after the
// window has closed and been deleted; the QPointer is then null and nothing is saved.
void FrmCnx::CmdAceptar_Click() {
  QPointer<FrmCnx> self(this);
  const bool now = mVyk6::Envio().RunOrHold(
      QStringLiteral("guardar-opciones"),
      QStringLiteral("Las opciones se guardarán al terminar el envío en curso."), [self] {
        if (self) self->Guardar();
      });
  if (!now) ui->CmdAceptar->setEnabled(false);  // until the held save runs
}

// Passes the form's entries to CheckOptions under their option numbers, shows the outcome in the
// boxes and asks for confirmation only when the checks succeed.
bool FrmCnx::Validar() {
  QStringList items;
  for (int i = 0; i < ui->LstCias->count(); ++i) items << ui->LstCias->item(i)->text();
  const bool automatico = ui->CheAuto->isChecked();
  if (automatico) {
    // An interval box left empty is shown as 0 before Tiempo() reads it, so the operator sees the
    // value being checked.
    if (ui->TxtMin->text().isEmpty()) ui->TxtMin->setText(QStringLiteral("0"));
    if (ui->TxtSeg->text().isEmpty()) ui->TxtSeg->setText(QStringLiteral("0"));
  }
  const vyk6::CheckedOptions checked = vyk6::CheckOptions(
      {
          {N(Option::VkDirArchivo), ui->TxtDir->toPlainText()},
          {N(Option::VkFilename), ui->TxtNom->text()},
          {N(Option::VkProvedor), ui->TxtPro->text()},
          {N(Option::VkTerminal), ui->TxtTer->text()},
          {N(Option::VkTipoOrden), ui->TxtTip->text()},
          {N(Option::VkCompania), items.join(u',')},
          {N(Option::OptServidor), ui->TxtServidor->text()},
          {N(Option::OptBasedeDatos), ui->TxtBase->text()},
          {N(Option::OptAutenticacion), Autenticacion()},
          {N(Option::OptUsuario), ui->TxtUsuario->text()},
          {N(Option::OptPassword), ui->TxtClave->text()},
          {N(Option::OptAutomatico), automatico ? QStringLiteral("1") : QStringLiteral("0")},
          {N(Option::OptTiempo), Tiempo()},
          {N(Option::OptRetenerFilas), Retener()},
      },
      {}, vyk6::DefaultPlatform());
  // The values checked before a failure are shown as they will be stored.
  if (checked.values.contains(N(Option::VkDirArchivo)))
    ui->TxtDir->setPlainText(checked.values.value(N(Option::VkDirArchivo)));
  // Guardar and Escribir read the boxes again and not this result, so writing the checked values
  // back is what gets them stored. A value absent from the result leaves its box untouched.
  if (checked.values.contains(N(Option::VkProvedor)))
    ui->TxtPro->setText(checked.values.value(N(Option::VkProvedor)));
  if (checked.values.contains(N(Option::VkTerminal)))
    ui->TxtTer->setText(checked.values.value(N(Option::VkTerminal)));
  if (checked.values.contains(N(Option::VkTipoOrden)))
    ui->TxtTip->setText(checked.values.value(N(Option::VkTipoOrden)));
  if (!checked.ok) {
    mVyk6::Validacion(checked.message, checked.title);
    // The server box takes the focus for its own option and for a number the switch does not list.
    QWidget* entrada = ui->TxtServidor;
    switch (static_cast<Option>(checked.number)) {
      case Option::VkDirArchivo: entrada = ui->TxtDir; break;
      case Option::VkFilename: entrada = ui->TxtNom; break;
      case Option::VkProvedor: entrada = ui->TxtPro; break;
      case Option::VkTerminal: entrada = ui->TxtTer; break;
      case Option::VkTipoOrden: entrada = ui->TxtTip; break;
      case Option::VkCompania: entrada = ui->TxtCia; break;
      case Option::OptBasedeDatos: entrada = ui->TxtBase; break;
      case Option::OptAutenticacion: entrada = ui->OptSql; break;
      case Option::OptUsuario: entrada = ui->TxtUsuario; break;
      case Option::OptPassword: entrada = ui->TxtClave; break;
      case Option::OptAutomatico: entrada = ui->CheAuto; break;
      // One option covers two boxes, so the result also tells whether the seconds or the minutes
      // failed.
      case Option::OptTiempo: entrada = checked.seconds ? ui->TxtSeg : ui->TxtMin; break;
      case Option::OptRetenerFilas: entrada = ui->CheRetener; break;
      default: break;
    }
    entrada->setFocus();
    return false;
  }
  const vyk6::BoxAnswer answer = vyk6::DefaultPlatform().box->Show(
      QStringLiteral("Va a modificar el registro de configuración de vyk6 \r\n"
                     "¿Esta usted completamente seguro ?"),
      QStringLiteral("Guardar Opciones"),
      {vyk6::BoxIcon::Exclamation, vyk6::BoxButtons::YesNoCancel, 2});
  // No, Cancel and a closed box count alike: the save stops with nothing written.
  return answer == vyk6::BoxAnswer::Yes;
}

// These names must match the ones CargarOpciones compares; with none of the first three buttons
// checked the result is "WINDOWS".
QString FrmCnx::Autenticacion() const {
  return ui->OptSql->isChecked()        ? QStringLiteral("SQL")
         : ui->OptSqlite->isChecked()   ? QStringLiteral("SQLITE")
         : ui->OptPostgres->isChecked() ? QStringLiteral("POSTGRESQL")
                                        : QStringLiteral("WINDOWS");
}

QString FrmCnx::Retener() const {
  return ui->CheRetener->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// Minutes and seconds pass through a number, which drops leading zeros: "05" and "30" give "5,30".
// CargarOpciones splits the text at that comma.
QString FrmCnx::Tiempo() const {
  if (!ui->CheAuto->isChecked()) return QStringLiteral("0,0");
  return QString::number(Entero(ui->TxtMin->text())) + u',' +
         QString::number(Entero(ui->TxtSeg->text()));
}

// Runs in a fixed order: check and confirm, scramble the password, write the store, then refresh
// the engine. A stop before the last stage leaves the engine's settings as they were.
void FrmCnx::Guardar() {
  // A held save left the button disabled; it must be usable again if the checks fail or the
  // operator does not confirm.
  ui->CmdAceptar->setEnabled(true);
  const PassGate::Configuring configuring(mVyk6::Envio());
  if (!mVyk6::oMotor || !Validar()) return;

  mVyk6::CursorEspera(true);
  // Keeps a second save from being started with the button while this one writes.
  ui->CmdAceptar->setEnabled(false);
  QStringList items;
  for (int i = 0; i < ui->LstCias->count(); ++i) items << ui->LstCias->item(i)->text();
  const QString companias = items.join(u',');
  QString clave = ui->TxtClave->text();
  bool escrito = false;
  // An empty password skips the scrambler and is stored empty.
  if (!clave.isEmpty()) {
    Vyk6Lib::clEncry encry;
    encry.Encrytar(clave);
    clave = encry.EnyNuevaCadena();
  }
  // A password the scrambler could not take (it said why) is not saved empty.
  if (clave.isEmpty() == ui->TxtClave->text().isEmpty()) escrito = Escribir(companias, clave);
  // The boxes keep their entries after a failure, so the operator can correct them and try again.
  if (!escrito) {
    mVyk6::CursorEspera(false);
    ui->CmdAceptar->setEnabled(true);
    return;
  }

  // Reached only after the commit, so the settings in memory do not run ahead of the stored ones.
  Vyk6Lib::clVyk6& motor = *mVyk6::oMotor;
  const bool automatico = ui->CheAuto->isChecked();
  motor.OptExiste(true);
  motor.OptServidor(ui->TxtServidor->text());
  motor.OptBasedeDatos(ui->TxtBase->text());
  motor.OptAutenticacion(Autenticacion());
  motor.OptUsuario(ui->TxtUsuario->text());
  // The scrambled text, the same one Escribir stored, not the readable text of the box.
  motor.OptPassword(clave);
  motor.VkDirArchivo(ui->TxtDir->toPlainText());
  motor.VkFilename(ui->TxtNom->text());
  motor.VkProvedor(ui->TxtPro->text());
  motor.VkTerminal(ui->TxtTer->text());
  motor.VkTipoOrden(ui->TxtTip->text());
  motor.OptAutomatico(automatico);
  // With the automatic send off the engine gets an empty interval, while the store holds "0,0".
  motor.OptTiempo(automatico ? Tiempo() : QString());
  vyk6::cycle::RetenerFilas(motor, ui->CheRetener->isChecked());
  motor.VkCompania(companias);
  // The connection text and the provider entries are renewed after all the setters, so that they
  // can draw on the new settings.
  motor.SetStringCnxion();
  motor.ReadCiasProvee();
  mVyk6::CursorEspera(false);
  ui->CmdAceptar->setEnabled(true);
  // Emitted last, once the engine is up to date, because the receiver recomputes its state from
  // it.
  emit OpcionesGuardadas();
  ui->TxtServidor->setFocus();
}

// Writes in a transaction of its own: the options first, then the provider rows. Every failed step
// goes out through leave(), so the store gets the whole save or none of it.
bool FrmCnx::Escribir(const QString& companias, const QString& clave) {
  const bool automatico = ui->CheAuto->isChecked();
  const QList<QPair<int, QString>> opciones = {
      {N(Option::VkDirArchivo), ui->TxtDir->toPlainText()},
      {N(Option::VkFilename), ui->TxtNom->text()},
      {N(Option::VkProvedor), ui->TxtPro->text()},
      {N(Option::VkTerminal), ui->TxtTer->text()},
      {N(Option::VkTipoOrden), ui->TxtTip->text()},
      {N(Option::VkCompania), companias},
      {N(Option::OptServidor), ui->TxtServidor->text()},
      {N(Option::OptBasedeDatos), ui->TxtBase->text()},
      {N(Option::OptAutenticacion), Autenticacion()},
      {N(Option::OptUsuario), ui->TxtUsuario->text()},
      {N(Option::OptPassword), clave},
      {N(Option::OptAutomatico), automatico ? QStringLiteral("1") : QStringLiteral("0")},
      {N(Option::OptTiempo), Tiempo()},
      {N(Option::OptRetenerFilas), Retener()},
  };
  // The id now in the box decides which rows are replaced; those of other terminals are not
  // touched.
  const QVariant terminal = provider::Terminal(ui->TxtTer->text());

  std::unique_ptr<vyk6::Connection> cnn;
  // True from a successful BeginTrans until a successful CommitTrans, the span in which leave()
  // has something to roll back.
  bool begun = false;
  // Returns false so that a failed step can end the function with a single return. The test of cnn
  // covers a failure before the connection was made.
  auto leave = [&] {
    if (begun) cnn->RollbackTrans();
    if (cnn) cnn->Close();
    return false;
  };
  // Runs a step under mVyk6::Intentar; false means the save has to be given up.
  auto step = [&](auto&& body) { return mVyk6::Intentar(QString(), body); };

  if (!step([&] {
        cnn = vyk6::DefaultPlatform().data->NewConnection();
        cnn->SetConnectionString(mVyk6::oMotor->GetCnxionParametros());
        return cnn->Open();
      }))
    return leave();
  if (!step([&] { return cnn->BeginTrans(); })) return leave();
  begun = true;
  // A store made before an option existed has no row for it yet.
  for (const auto& [numero, valor] : opciones) {
    qint64 cambiadas = 0;
    // The UPDATE reports how many rows it changed. With 1 the option is done; with 0 it has no
    // row, and the INSERT below adds it.
    if (!step([&] { return cnn->Execute(kActualizaOpcion, {valor, numero}, &cambiadas); }))
      return leave();
    if (cambiadas == 0 && !step([&] { return cnn->Execute(kAgregaOpcion, {numero, valor}); }))
      return leave();
  }
  // Clearing the terminal's rows first also drops entries the operator took off the list, and
  // avoids telling new from changed ones. The old rows come back if a later step fails, as the
  // DELETE belongs to the same transaction.
  if (!step([&] { return cnn->Execute(kBorraProveedores, {terminal}); })) return leave();
  for (int i = 0; i < ui->LstProv->count(); ++i) {
    // Turns the line's text back into its column values, the reverse of provider::Nuevo and
    // provider::DeFila.
    const provider::Fila f = provider::Leer(ui->LstProv->item(i)->text());
    if (!step([&] {
          return cnn->Execute(kAgregaProveedor,
                              {terminal, f.codCia, f.idProvee, f.tipoOrden, f.estOrden});
        }))
      return leave();
  }
  // begun is still true if the commit fails, so leave() rolls the transaction back before closing.
  if (!step([&] { return cnn->CommitTrans(); })) return leave();
  begun = false;
  cnn->Close();
  return true;
}
