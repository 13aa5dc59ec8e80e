// Reading the configuration store.
#include "engine/config/Config.h"

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Settings.h"
#include "Vyk6Lib/clEncry.h"
#include "engine/config/Options.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "platform/Failure.h"

namespace vyk6::config {

using regional::IsBlank;
using regional::Trim;

namespace {

// Works out how to open the store dbini.mdb, reads its options and the terminal's companies into
// the engine, and answers questions about a company from what was read. ReadParametes runs the
// whole chain: path, reset, password, empty companies table, options, companies. ReadCiasProvee
// repeats only the last part, with the password already in the settings. The steps pass their
// results on through e.p and e.TablaCias, so their order counts. Failures inside a step are handed
// to e.errors as a Status or a thrown Failure.
const QString kPwdMarker = QStringLiteral("[PWD]=");

// VykCias rows of the terminal into the companies table. The terminal goes
// into the statement as a bound value: a number when it reads as one, else
// its text, which no row's numeric IdTerm equals, so such a terminal simply
// has no companies.
void FillCompanies(Engine& e, Connection& cnn) {
  const QString code = Trim(e.p.VkTerminal);
  bool isNumber = false;
  const qlonglong number = code.toLongLong(&isNumber);
  const QVariant terminal = isNumber ? QVariant(number) : QVariant(code);
  RecordSet rs;
  const Status s =
      cnn.OpenRecordSet(QStringLiteral("SELECT * FROM VykCias WHERE IdTerm=?"), rs, {terminal});
  if (!s.ok()) throw Failure(s.error());
  // Rows are added to the table as it stands and nothing is cleared. The table must exist, so both
  // callers run PreparaCias first.
  RecordSet& t = *e.TablaCias;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const QVariant provee = rows::Field(rs, QStringLiteral("IdProvee"));
    const QVariant tipo = rows::Field(rs, QStringLiteral("TipoOrden"));
    const QVariant estado = rows::Field(rs, QStringLiteral("EstOrden"));
    const auto check = [](const Status& st) {
      if (!st.ok()) throw Failure(st.error());
    };
    check(t.AddNew());
    // Cut to the width PreparaCias gives the column, 3 characters here and for TipoOrden, 20 for
    // IdProvee.
    check(t.SetValue(QStringLiteral("IdCia"),
                     rows::Field(rs, QStringLiteral("CodCia")).toString().left(3)));
    // A Null takes the general provider as it is at this moment, so a later change of VkProvedor
    // does not reach rows already filled. TipoOrden works the same way.
    check(t.SetValue(QStringLiteral("IdProvee"),
                     provee.isNull() ? e.p.VkProvedor : provee.toString().left(20)));
    check(t.SetValue(QStringLiteral("TipoOrden"),
                     tipo.isNull() ? e.p.VkTipoOrden : tipo.toString().left(3)));
    check(t.SetValue(QStringLiteral("EstOrden"), estado.isNull() ? 0 : estado.toInt()));
  }
}

// Opens a connection of its own on the store.
std::unique_ptr<Connection> OpenStore(Engine& e) {
  // The connection text uses the current VkPassword, so the password has to be set before this is
  // called. The caller owns the connection.
  auto cnn = e.NewConnection();
  cnn->SetConnectionString(GetCnxionParametros(e));
  const Status s = cnn->Open();
  if (!s.ok()) throw Failure(s.error());
  return cnn;
}

}  // namespace

QString FallbackPassword(const Platform& platform) {
  return platform.settings->Text(QStringLiteral("ConfigStore/FallbackPassword"),
                                 QStringLiteral("KWT4827MB"));
}

// File names are appended straight to VkDirApp, so it has to end with a separator. A blank path
// keeps the folder of an earlier call.
void ApplyPath(Engine& e, const QString& agPath) {
  if (!IsBlank(agPath)) e.p.VkDirApp = BarInvert(agPath);
}

void GetPwdDbConfig(Engine& e, const QString& agPath) {
  ApplyPath(e, agPath);
  // Cleared first, so a file that cannot be read leaves no password from an earlier call behind.
  e.p.VkPassword.clear();
  e.errors.Report(QStringLiteral("GET Pwd"), [&]() -> Status {
    const QString path = e.p.VkDirApp + QStringLiteral("APPINI.ini");
    FileSystem& files = *e.platform.files;
    if (!files.Exists(path)) {
      // The fallback is used as it is; only a value from the file goes through clEncry below.
      e.p.VkPassword = FallbackPassword(e.platform);
      return Status::Ok();
    }
    QByteArray content;
    const Status read = files.ReadAll(path, &content);
    if (!read.ok()) return read;
    for (QByteArray raw : content.split('\n')) {
      while (raw.endsWith('\r')) raw.chop(1);
      const QString line = Trim(cp1252::Decode(raw));
      // Only the comparison ignores case. The value is cut from the line as written, so "[pwd]=
      // aBc" gives "aBc". The first matching line ends the search, even with nothing after the
      // marker.
      if (line.toUpper().startsWith(kPwdMarker)) {
        e.p.VkPassword = Trim(line.mid(kPwdMarker.size()));
        break;
      }
    }
    // Without a marker line, or with a blank value, the password stays empty and the fallback is
    // not used.
    if (!e.p.VkPassword.isEmpty()) {
      Vyk6Lib::clEncry encry(e.platform);
      encry.Decrytar(e.p.VkPassword);
      e.p.VkPassword = encry.EnyNuevaCadena();
    }
    return Status::Ok();
  });
}

QString GetCnxionParametros(Engine& e, const QString& agPath) {
  ApplyPath(e, agPath);
  QString text = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                 ConnectionValue(e.p.VkDirApp + QStringLiteral("dbini.mdb")) +
                 QStringLiteral(";Persist Security Info=False");
  // With an empty password the whole entry is left out of the text.
  if (!e.p.VkPassword.isEmpty())
    text += QStringLiteral(";Jet OLEDB:Database Password=") + ConnectionValue(e.p.VkPassword);
  return text;
}

bool ReadParametes(Engine& e, const QString& agPath) {
  ApplyPath(e, agPath);
  // Comes before the check for the file, so the reset happens even when the store is missing and
  // the method returns false.
  ResetOptions(e);
  if (!e.platform.files->Exists(e.p.VkDirApp + QStringLiteral("dbini.mdb"))) {
    e.platform.box->Show(QStringLiteral("La base de datos de configuración inicial no existe !"),
                         QStringLiteral("Vyk6"), BoxStyle::ExclamationOk());
    return false;
  }
  // Has to come before OpenStore, which builds its connection text from the password set here.
  GetPwdDbConfig(e);
  PreparaCias(e);

  const QString label = QStringLiteral("Read parameters");
  std::unique_ptr<Connection> cnn;
  RecordSet rs;
  if (!e.errors.Retry(label, [&] { cnn = OpenStore(e); })) return false;
  if (!e.errors.Retry(label, [&] {
        return cnn->OpenRecordSet(QStringLiteral("SELECT * FROM VykOptions ORDER BY NumOpc"), rs);
      }))
    return false;
  if (!e.errors.Retry(label, [&] {
        // A store without options is not a failure: OptExiste is not set, nothing is applied, and
        // the companies are still read.
        if (rs.RecordCount() < 1) return;
        e.p.OptExiste = true;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
          ApplyOption(e, rows::Field(rs, QStringLiteral("NumOpc")).toInt(),
                      rows::Field(rs, QStringLiteral("Valor")).toString());
        ApplyAfterReading(e);
      }))
    return false;
  rs.Close();
  // Comes after the options because it uses the terminal, provider and order type they may just
  // have set.
  if (!e.errors.Retry(label, [&] { FillCompanies(e, *cnn); })) return false;
  cnn->Close();
  return true;
}

void ReadCiasProvee(Engine& e, const QString& agPath, const QString& agTerm) {
  ApplyPath(e, agPath);
  if (!IsBlank(agTerm)) e.p.VkTerminal = agTerm;
  // Returns without a message and before PreparaCias, so the companies already in memory stay. The
  // terminal given by the caller has been stored by then.
  if (!e.platform.files->Exists(e.p.VkDirApp + QStringLiteral("dbini.mdb"))) return;
  PreparaCias(e);
  const QString label = QStringLiteral("Read Cias  proveedores");
  std::unique_ptr<Connection> cnn;
  if (!e.errors.Retry(label, [&] { cnn = OpenStore(e); })) return;
  if (!e.errors.Retry(label, [&] { FillCompanies(e, *cnn); })) return;
  cnn->Close();
}

// Puts a new table in place of the old one, so rows from an earlier read are gone.
void PreparaCias(Engine& e) {
  e.errors.Report(QStringLiteral("Rt cias"), [&] {
    e.TablaCias = std::make_unique<RecordSet>();
    e.TablaCias->AppendField({QStringLiteral("IdCia"), adtype::kVarWChar, 3});
    e.TablaCias->AppendField({QStringLiteral("IdProvee"), adtype::kVarWChar, 20});
    e.TablaCias->AppendField({QStringLiteral("TipoOrden"), adtype::kVarWChar, 3});
    e.TablaCias->AppendField({QStringLiteral("EstOrden"), adtype::kInteger, 0});
    e.TablaCias->Open();
  });
}

bool CompaniaOk(const Engine& e, const QString& agCia) {
  const QString list = Trim(e.p.VkCompania);
  // Looks for the text anywhere in the list, not for a whole entry: with "001,002" both "002" and
  // "01" are found.
  if (!list.isEmpty() && list != u"0") return e.p.VkCompania.contains(agCia);
  return true;
}

void CompaniaProvee(Engine& e, const QString& agCia) {
  // The defaults are set first, so they hold when there is no table or the company is not in it.
  e.p.CiaIdProvee = e.p.VkProvedor;
  e.p.CiaCerrarOrden = false;
  e.errors.Report(QStringLiteral("Compañia-Proveedor"), [&] {
    if (!e.TablaCias) return;
    if (!e.TablaCias->Find(QStringLiteral("IdCia"), Trim(agCia))) return;
    e.p.CiaIdProvee = e.TablaCias->Value(QStringLiteral("IdProvee")).toString();
    // FillCompanies already replaces a Null provider; this catches one stored as blank text.
    if (IsBlank(e.p.CiaIdProvee)) e.p.CiaIdProvee = e.p.VkProvedor;
    if (e.TablaCias->Value(QStringLiteral("EstOrden")).toInt() != 0) e.p.CiaCerrarOrden = true;
  });
}

}  // namespace vyk6::config
