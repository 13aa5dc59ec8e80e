// Creation and end of an engine's state.
#include "engine/object/Engine.h"

#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/Regional.h"
#include "engine/config/Options.h"
#include "engine/connection/Connections.h"
#include "engine/flatfile/FlatFile.h"
#include "platform/Failure.h"

namespace vyk6 {

namespace {
// Keeps an engine's state usable from construction to its end step. Construction fills the gaps in
// the given platform, so the runs can use the pump and the other services directly. Create then
// puts the working fields and record settings at their starting values, and End releases what the
// runs opened. Both work inside errors.Report, under their own labels.
MsgBox& BoxOf(const Platform& platform) {
  if (platform.box == nullptr) return *DefaultPlatform().box;
  return *platform.box;
}
}  // namespace

Engine::Engine(const Platform& given) : platform(given), errors(BoxOf(given)) {
  // Taken from errors, not from the fallback below, so that the platform and the error boxes share
  // one box.
  if (platform.box == nullptr) platform.box = &errors.box();
  const Platform fallback = DefaultPlatform();
  if (platform.pump == nullptr) platform.pump = fallback.pump;
  if (platform.data == nullptr) platform.data = fallback.data;
  if (platform.files == nullptr) platform.files = fallback.files;
  if (platform.settings == nullptr) platform.settings = fallback.settings;
}

// Defined here because unique_ptr needs TextFile complete to delete it, and the header only
// declares it. End is not called from here.
Engine::~Engine() = default;

void Engine::Create() {
  errors.Report(QStringLiteral("Cls vyk6"), [&] {
    Vyk6Lib::ModVyk6::ModuloActual() = QStringLiteral("cl.Vyk6");
    p.VkSimbolo = QStringLiteral(",");
    p.VkAccion = QStringLiteral("A");
    p.VkTipoProvee = QStringLiteral("C");
    p.VkTipoEstacion = QStringLiteral("R");
    p.VkTerminal = InitialOf(Option::VkTerminal);
    p.VkProvedor = InitialOf(Option::VkProvedor);
    p.VkPais.clear();
    p.VkIsoLeng.clear();
    // While this is false, a staging-to-file run calls ConectDestino before it selects rows.
    p.CnnOrigIniciado = false;
    p.CnnDestIniciado = false;
    p.VkEnviarNitEmp = false;
    p.VkFecha = regional::MakeDateTime(QDate::currentDate());
    p.VkFechaVence = *regional::TextToDate(InitialOf(Option::VkFechaVence));
    p.VkCompania.clear();
    p.VkNitEmpresa.clear();
    p.VkSucEmpresa.clear();
    p.CiaLtaProvee.clear();
    // Blank on purpose: an orders run that finds rows copies VkProvedor here, and later runs keep
    // that value.
    p.CiaIdProvee.clear();
    p.CiaCodigo.clear();

    // The record settings start with the values a new store gives them.
    for (const OptionInfo& o : Options())
      if ((o.number >= NumberOf(Option::CarEntryType) &&
           o.number <= NumberOf(Option::DelTrailer)) ||
          (o.number >= NumberOf(Option::CarTrailerRequired) &&
           o.number <= NumberOf(Option::DelEnviaConductor)))
        config::ApplyOption(*this, o.number, o.initial);

    p.CiaCerrarOrden = false;
    p.FileIsOpen = false;
    p.OptExiste = false;
    p.OptDirecta = false;
  });
}

void Engine::End() {
  errors.Report(QStringLiteral("Fin cvyk6"), [&] {
    settings.orderMovements.reset();
    // The file and connections are closed through the engine while their objects still exist; the
    // resets come after.
    flatfile::CerrarArchivo(*this);
    connection::FinConexions(*this);
    connection::FinCnxDestino(*this);
    CnnOrigen.reset();
    CnnDestino.reset();
    RsOrigen.reset();
    RsDestino.reset();
    ArchivoPlano.reset();
    TablaCias.reset();
    Vyk6Lib::ModVyk6::ModuloActual().clear();
  });
}

std::unique_ptr<Connection> Engine::NewConnection() const {
  if (platform.data == nullptr)
    throw LibraryFailure(err::kObjectNotSet, QStringLiteral("no hay acceso a datos"));
  return platform.data->NewConnection();
}

}  // namespace vyk6
