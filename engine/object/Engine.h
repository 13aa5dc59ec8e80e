// The state behind one clVyk6 object: its settings (public properties and
// the private settings the options table fills), its working fields, its
// resources (connections, record sets, the companies table, the flat file)
// and the platform it was given. Each concern of the engine (configuration,
// connections, the flat file, the runs) works on this state.
#pragma once

#include <array>
#include <memory>

#include <QDateTime>
#include <QString>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Platform.h"
#include "engine/config/EngineSettings.h"
#include "engine/error/ErrorBox.h"
#include "engine/runs/RunStats.h"

namespace vyk6 {

class TextFile;
class FlatFileClaim;

class Engine {
 public:
  explicit Engine(const Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Platform platform;
  ErrorBox errors;

  EngineSettings settings;
  Properties& p = settings.p;           // the two halves of the settings, by their
  PrivateSettings& opt = settings.opt;  // short names
  // The flat-file record last assembled, in Windows-1252; its room serves
  // the next one.
  QByteArray record;

  // Resources: created when first needed, released by the end step.
  std::unique_ptr<Connection> CnnOrigen;
  std::unique_ptr<Connection> CnnDestino;
  std::unique_ptr<RecordSet> RsOrigen;
  std::unique_ptr<RecordSet> RsDestino;
  std::unique_ptr<RecordSet> TablaCias;
  std::unique_ptr<TextFile> ArchivoPlano;

  // What the last staging-to-file run did.
  RunStats stats;
  // While set (a SkippedRows lives), the export and source-to-file runs
  // skip a failing business row and name it here.
  QStringList* skippedRows = nullptr;
  // The Exp runs write their rows in transactions of this many rows; 0: each
  // row committed as it is written.
  int expBatchRows = 0;
  // The claim on the flat file held while a pass or a source-to-file run
  // writes it (FlatFileClaim sets and clears it); null otherwise.
  FlatFileClaim* claim = nullptr;

  // The creation step, in the order the object defines it.
  void Create();
  // The end step: closes the file and both connections, releases every object.
  void End();
  // A new connection from the platform. Throws Failure when there is no data access.
  std::unique_ptr<Connection> NewConnection() const;
};

}  // namespace vyk6
