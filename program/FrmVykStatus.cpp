// The main window's status line beyond a pass's own result: the last pass
// of the history at start, when the next automatic pass is due, and a
// refusal taken back when a pass starts or once its cause is gone.
#include <cstdlib>

#include <QFileInfo>
#include <QTimer>

#include "FrmVyk.h"
#include "PassGate.h"
#include "StatusLine.h"
#include "Vyk6Lib/Health.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"

namespace {

// Whether a pass could claim the flat file `archivo` of `carpeta` now, as
// far as a quick look tells: no writer holds its lock, the folder is there
// and may be written, and nothing but a regular file stands at its path.
bool ArchivoPlanoLibre(const QString& carpeta, const QString& archivo) {
  const QFileInfo dir(carpeta);
  if (!dir.isDir() || !dir.isWritable()) return false;
  const QFileInfo file(carpeta + archivo);
  if (file.isSymLink() || (file.exists() && !file.isFile())) return false;
  return !vyk6::health::WriterNow(carpeta + archivo).running;
}

}  // namespace

void FrmVyk::MostrarUltimoEnvio() {
  // A history that cannot be read leaves the slot empty: the next pass
  // says so in its notice.
  std::optional<vyk6::history::Run> pass;
  QDateTime ocioso;
  if (!vyk6::history::LastPass(mVyk6::RutaApp, &pass, nullptr) ||
      !vyk6::history::LastIdlePass(mVyk6::RutaApp, &ocioso, nullptr))
    return;
  estado_->Poner(StatusLine::Slot::Resultado,
                 StatusLine::UltimoEnvio(pass, ocioso, QDate::currentDate()));
}

void FrmVyk::MostrarProximoEnvio() {
  if (!TimerCiclo->isActive() || nSegundos <= 0) {
    proximo_ = QDateTime();
    estado_->Poner(StatusLine::Slot::Proximo, QString());
    return;
  }
  if (mVyk6::Envio().Running()) return;
  // The time is kept while the ticks keep to it, so that a late tick does
  // not move it by a second.
  const QDateTime due = QDateTime::currentDateTime().addSecs(qMax(0, nSegundos - nContador));
  if (!proximo_.isValid() || std::abs(due.secsTo(proximo_)) > 1) proximo_ = due;
  estado_->Poner(StatusLine::Slot::Proximo,
                 StatusLine::ProximoEnvio(proximo_, nSegundos, QDate::currentDate()));
}

void FrmVyk::RevisarRechazo() {
  if (estado_->Texto(StatusLine::Slot::Rechazo).isEmpty() || !mVyk6::oMotor) return;
  const PassGate& gate = mVyk6::Envio();
  if (gate.Running() || gate.IsConfiguring()) return;
  if (ArchivoPlanoLibre(mVyk6::oMotor->VkDirArchivo(), mVyk6::oMotor->VkFilename()))
    estado_->Poner(StatusLine::Slot::Rechazo, QString());
}

void FrmVyk::AlEmpezarEnvio() {
  estado_->Poner(StatusLine::Slot::Rechazo, QString());
  proximo_ = QDateTime();
  estado_->Poner(StatusLine::Slot::Proximo, QString());
}
