// The options dialog's save: the checks, the confirmation, the writing in
// one transaction and the refresh of the engine's settings.
#include <QPointer>
#include <QStringList>

#include "Vyk6Lib/OptionCheck.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/clEncry.h"
#include "Vyk6Lib/clVyk6.h"
#include "platform/Database.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "program/FrmCnx.h"
#include "program/PassGate.h"
#include "program/ProviderItem.h"
#include "program/mVyk6.h"
#include "ui_FrmCnx.h"

namespace {

const QString kActualizaOpcion = QStringLiteral("UPDATE VykOptions SET Valor=? WHERE NumOpc=?");
const QString kBorraProveedores = QStringLiteral("DELETE FROM VykCias WHERE IdTerm=?");
const QString kAgregaProveedor = QStringLiteral(
    "INSERT INTO  VykCias (IdTerm,CodCia,IdProvee,TipoOrden,EstOrden) VALUES (?,?,?,?,?)");

using vyk6::regional::IsBlank;

qint64 Entero(const QString& text) { return vyk6::NumericValue(text); }

}  // namespace

void FrmCnx::Command3_Click() {
  QPointer<FrmCnx> self(this);
  const bool now = mVyk6::Envio().RunOrHold(
      QStringLiteral("guardar-opciones"),
      QStringLiteral("Las opciones se guardarán al terminar el envío en curso."), [self] {
        if (self) self->Guardar();
      });
  if (!now) ui->Command3->setEnabled(false);  // until the held save runs
}

bool FrmCnx::Validar() {
  QStringList items;
  for (int i = 0; i < ui->List1->count(); ++i) items << ui->List1->item(i)->text();
  const bool automatico = ui->Check1->isChecked();
  if (automatico) {
    if (ui->TxtMin->text().isEmpty()) ui->TxtMin->setText(QStringLiteral("0"));
    if (ui->TxtSeg->text().isEmpty()) ui->TxtSeg->setText(QStringLiteral("0"));
  }
  const vyk6::CheckedOptions checked = vyk6::CheckOptions(
      {
          {1, ui->TxtDir->toPlainText()},
          {2, ui->TxtNom->text()},
          {3, ui->TxtPro->text()},
          {4, ui->TxtTer->text()},
          {5, ui->TxtTip->text()},
          {6, items.join(u',')},
          {20, ui->Text1->text()},
          {21, ui->Text2->text()},
          {22, Autenticacion()},
          {23, ui->Text3->text()},
          {24, ui->Text4->text()},
          {30, automatico ? QStringLiteral("1") : QStringLiteral("0")},
          {31, Tiempo()},
      },
      {}, vyk6::DefaultPlatform());
  // The values checked before a failure are shown as they will be stored.
  if (checked.values.contains(1)) ui->TxtDir->setPlainText(checked.values.value(1));
  if (checked.values.contains(3)) ui->TxtPro->setText(checked.values.value(3));
  if (checked.values.contains(4)) ui->TxtTer->setText(checked.values.value(4));
  if (checked.values.contains(5)) ui->TxtTip->setText(checked.values.value(5));
  if (!checked.ok) {
    mVyk6::Validacion(checked.message, checked.title);
    QWidget* entrada = ui->Text1;
    switch (checked.number) {
      case 1: entrada = ui->TxtDir; break;
      case 2: entrada = ui->TxtNom; break;
      case 3: entrada = ui->TxtPro; break;
      case 4: entrada = ui->TxtTer; break;
      case 5: entrada = ui->TxtTip; break;
      case 6: entrada = ui->TxtCia; break;
      case 21: entrada = ui->Text2; break;
      case 22: entrada = ui->Option2; break;
      case 23: entrada = ui->Text3; break;
      case 24: entrada = ui->Text4; break;
      case 30: entrada = ui->Check1; break;
      case 31: entrada = checked.seconds ? ui->TxtSeg : ui->TxtMin; break;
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
  return answer == vyk6::BoxAnswer::Yes;
}

QString FrmCnx::Autenticacion() const {
  return ui->Option2->isChecked()   ? QStringLiteral("SQL")
         : ui->Option3->isChecked() ? QStringLiteral("SQLITE")
         : ui->Option4->isChecked() ? QStringLiteral("POSTGRESQL")
                                    : QStringLiteral("WINDOWS");
}

QString FrmCnx::Tiempo() const {
  if (!ui->Check1->isChecked()) return QStringLiteral("0,0");
  return QString::number(Entero(ui->TxtMin->text())) + u',' +
         QString::number(Entero(ui->TxtSeg->text()));
}

void FrmCnx::Guardar() {
  ui->Command3->setEnabled(true);
  const PassGate::Configuring configuring(mVyk6::Envio());
  if (!mVyk6::oMotor || !Validar()) return;

  mVyk6::CursorEspera(true);
  ui->Command3->setEnabled(false);
  QStringList items;
  for (int i = 0; i < ui->List1->count(); ++i) items << ui->List1->item(i)->text();
  const QString companias = items.join(u',');
  QString clave = ui->Text4->text();
  bool escrito = false;
  if (!clave.isEmpty()) {
    Vyk6Lib::clEncry encry;
    encry.Encrytar(clave);
    clave = encry.EnyNuevaCadena();
  }
  // A password the scrambler could not take (it said why) is not saved empty.
  if (clave.isEmpty() == ui->Text4->text().isEmpty()) escrito = Escribir(companias, clave);
  if (!escrito) {
    mVyk6::CursorEspera(false);
    ui->Command3->setEnabled(true);
    return;
  }

  Vyk6Lib::clVyk6& motor = *mVyk6::oMotor;
  const bool automatico = ui->Check1->isChecked();
  motor.OptExiste(true);
  motor.OptServidor(ui->Text1->text());
  motor.OptBasedeDatos(ui->Text2->text());
  motor.OptAutenticacion(Autenticacion());
  motor.OptUsuario(ui->Text3->text());
  motor.OptPassword(clave);
  motor.VkDirArchivo(ui->TxtDir->toPlainText());
  motor.VkFilename(ui->TxtNom->text());
  motor.VkProvedor(ui->TxtPro->text());
  motor.VkTerminal(ui->TxtTer->text());
  motor.VkTipoOrden(ui->TxtTip->text());
  motor.OptAutomatico(automatico);
  motor.OptTiempo(automatico ? Tiempo() : QString());
  motor.VkCompania(companias);
  motor.SetStringCnxion();
  motor.ReadCiasProvee();
  mVyk6::CursorEspera(false);
  ui->Command3->setEnabled(true);
  emit OpcionesGuardadas();
  ui->Text1->setFocus();
}

bool FrmCnx::Escribir(const QString& companias, const QString& clave) {
  const bool automatico = ui->Check1->isChecked();
  const QList<QPair<int, QString>> opciones = {
      {1, ui->TxtDir->toPlainText()},
      {2, ui->TxtNom->text()},
      {3, ui->TxtPro->text()},
      {4, ui->TxtTer->text()},
      {5, ui->TxtTip->text()},
      {6, companias},
      {20, ui->Text1->text()},
      {21, ui->Text2->text()},
      {22, Autenticacion()},
      {23, ui->Text3->text()},
      {24, clave},
      {30, automatico ? QStringLiteral("1") : QStringLiteral("0")},
      {31, Tiempo()},
  };
  const QVariant terminal = provider::Terminal(ui->TxtTer->text());

  std::unique_ptr<vyk6::Connection> cnn;
  bool begun = false;
  auto leave = [&] {
    if (begun) cnn->RollbackTrans();
    if (cnn) cnn->Close();
    return false;
  };
  auto step = [&](auto&& body) { return mVyk6::Intentar(QString(), body); };

  if (!step([&] {
        cnn = vyk6::DefaultPlatform().data->NewConnection();
        cnn->SetConnectionString(mVyk6::oMotor->GetCnxionParametros());
        return cnn->Open();
      }))
    return leave();
  if (!step([&] { return cnn->BeginTrans(); })) return leave();
  begun = true;
  for (const auto& [numero, valor] : opciones)
    if (!step([&] { return cnn->Execute(kActualizaOpcion, {valor, numero}); })) return leave();
  if (!step([&] { return cnn->Execute(kBorraProveedores, {terminal}); })) return leave();
  for (int i = 0; i < ui->List2->count(); ++i) {
    const provider::Fila f = provider::Leer(ui->List2->item(i)->text());
    if (!step([&] {
          return cnn->Execute(kAgregaProveedor,
                              {terminal, f.codCia, f.idProvee, f.tipoOrden, f.estOrden});
        }))
      return leave();
  }
  if (!step([&] { return cnn->CommitTrans(); })) return leave();
  begun = false;
  cnn->Close();
  return true;
}
