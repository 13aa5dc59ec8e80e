// Column lists and table expressions of the business database, per entity.
#include "engine/source/SourceQueries.h"

#include <span>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Compartments.h"
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "platform/Failure.h"

namespace vyk6::source {

namespace {

// The columns every third-party statement starts with.
const QString& PartyColumns() {
  // The alias T in T.IdLocal ties these columns to a table expression that names Terceros T, as
  // PartyTables and Vehicle do. IdLocal is qualified because Localidades has a column of the same
  // name, and it goes out as CdCiudad.
  static const QString s = QStringLiteral(
      "IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS CdCiudad,Localidad,IdDep,Telefono");
  return s;
}

// The inner join leaves out a third party whose IdLocal has no row in Localidades. Customer,
// Supplier, Carrier and Driver all build on this text, so they share that limit.
const QString& PartyTables() {
  static const QString s =
      QStringLiteral("Terceros AS T INNER JOIN Localidades AS L ON T.IdLocal=L.IdLocal");
  return s;
}

// Two inner joins: an agency is read when both its third party (IdClie) and its locality exist.
// The tables have no aliases here, so a condition or an ORDER BY must qualify with the full name,
// as OrderByOf does with Agencias.IdAgencia.
SourceQuery Account() {
  return {QStringLiteral("IdTercero,RazonSocial,CodAgencia,IdClie,IdAgencia,Agencia,DirAgncia,"
                         "TelAgncia,Agencias.IdLocal AS CdCiudad,Localidad,IdDep,"
                         "Agencias.FecIngreso AS Fec_Ingreso,NomCont"),
          QStringLiteral("Agencias INNER JOIN Terceros ON Agencias.IdClie=Terceros.IdTercero") +
              QStringLiteral(" INNER JOIN Localidades ON Agencias.IdLocal=Localidades.IdLocal")};
}

// The left join keeps a third party without a TercCliente row, with Null in the columns that table
// gives. Choosing customers alone is therefore left to the caller's condition.
SourceQuery Customer() {
  return {QStringLiteral("IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS CdCiudad,Localidad,"
                         "IdDep,Telefono,EsCliente,NomRepLeg,FecIngreso"),
          PartyTables() + QStringLiteral(" LEFT JOIN TercCliente AS C ON T.IdTercero=C.IdClie")};
}

SourceQuery Supplier() {
  return {QStringLiteral("IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS CdCiudad,Localidad,"
                         "IdDep,Telefono,EsProveedor,NomRepLeg,FecIngreso"),
          PartyTables() + QStringLiteral(" LEFT JOIN TercProvee AS P ON T.IdTercero=P.IdProv")};
}

SourceQuery Carrier() { return {PartyColumns(), PartyTables()}; }

// The left join to TercCndtores also lets through third parties that have no driver row. FechaAdd
// is taken from C and renamed Fech_Add, the name under which the row must be read.
SourceQuery Driver() {
  return {
      PartyColumns() +
          QStringLiteral(
              ",TipoSangre,FactorRh,FecNacmto,LugarNacmto,Sexo,IdEstCivil,LibMilitar,ClaseLib") +
          QStringLiteral(",FechaLib,DistMil,CertJudicial,FecJudicial,VigJudicial,Licencia,IdLugar,"
                         "CatLicencia") +
          QStringLiteral(",FecLicencia,VigLicencia,NumTarjeta,EdicTarjeta,FecTarjeta,VigTarjeta,"
                         "PasSeguridad") +
          QStringLiteral(",FecPasSeg,VigPasSeg,NitEmpTrans,C.FechaAdd AS Fech_Add"),
      PartyTables() + QStringLiteral(" LEFT JOIN TercCndtores AS C ON T.IdTercero=C.IdConductor")};
}

// Terceros and Localidades are left-joined here instead of taken from PartyTables, so a vehicle
// whose NitEmpresa matches no third party is still read, with Null party columns. T and L must
// stay the aliases, because PartyColumns is appended to the list.
SourceQuery Vehicle() {
  return {
      QStringLiteral("IdVehiculo,NumVeh,NumMotor,SerieChasis,NumSerie,CdRemque,UndCapc,Comptmtos,"
                     "CapComp,NitEmpresa,IdPropietario,IdPoseedor,IdConductor") +
          QStringLiteral(",FecIngreso,NumSoat,FecSoat,VigSoat,TarjProp,FecTProp,VigTProp,RespCivil,"
                         "FecRCivil,VigRCivil,RegNalCarga,FecRegNal,VigRegNal") +
          QStringLiteral(",RevTecMec,FecTecMec,VigTecMec,CertGases,FecCertGas,VigCertGas,TarjOper,"
                         "FecTarjOper,VigTarjOper,V.FechaAdd AS Fec_Add") +
          u',' + PartyColumns(),
      QStringLiteral("Vehiculos AS V LEFT JOIN Terceros AS T ON V.NitEmpresa=T.IdTercero") +
          QStringLiteral(" LEFT JOIN Localidades AS L ON T.IdLocal=L.IdLocal")};
}

// Terceros is joined twice: NE is the company on the order (O.NitEmpTrans), E the company of the
// vehicle (V.NitEmpresa), so their names and codes need separate output names. The inner join
// drops orders without their agency, while a missing vehicle or company just leaves Nulls.
SourceQuery Delivery() {
  return {
      QStringLiteral("OCargue,IdCia,Fecha,FechaDesp,IdCliente,O.IdAgencia AS Id_Agencia,CodAgencia,"
                     "Agencia,DirEnvio,O.IdLocal AS CdCiudad,LugarEnv,O.IdVehiculo AS PlacaVeh,"
                     "O.IdConductor AS CedCondutor,NitEmpTrans,EmpTrans,Referncia") +
          QStringLiteral(
              ",TipPed,Pedido,IdCiaPed,TipGui,Guia,IdCiaGui,Anulado,O.IdEstado AS CdEstado,"
              "O.Observacion AS Observ,Remolque,TimeSys,FecUpdate") +
          QStringLiteral(
              ",CdRemque,Comptmtos,CapComp,NitEmpresa,E.RazonSocial AS VehNomEmpresa,"
              "E.Codigo AS VehCodEmp,IdPropietario,IdPoseedor,V.IdConductor AS VehConductor") +
          QStringLiteral(",NE.RazonSocial AS OrdNomEmpresa,NE.Codigo AS OrdCodigoEmp"),
      QStringLiteral("Trn_OComb AS O INNER JOIN Agencias AS A ON O.IdAgencia=A.IdAgencia") +
          QStringLiteral(" LEFT JOIN Terceros AS NE ON O.NitEmpTrans=NE.IdTercero") +
          QStringLiteral(" LEFT JOIN Vehiculos AS V ON O.IdVehiculo=V.IdVehiculo") +
          QStringLiteral(" LEFT JOIN Terceros AS E ON V.NitEmpresa=E.IdTercero")};
}

}  // namespace

// Builds the name from the entity's table and its key columns. For Delivery with IdCia 01 and
// OCargue 1005 it appends " IdCia=01" and then " OCargue=1005". It reads the current row of `rs`,
// so call it before the run moves on.
QString RowName(EntityId entity, const RecordSet& rs) {
  // Made for every row a run reads: the keys' names made once, their values
  // read where the row holds them.
  static const QString kAgency[] = {QStringLiteral("IdAgencia")};
  static const QString kVehicle[] = {QStringLiteral("IdVehiculo")};
  static const QString kOrder[] = {QStringLiteral("IdCia"), QStringLiteral("OCargue")};
  static const QString kParty[] = {QStringLiteral("IdTercero")};
  std::span<const QString> keys;
  switch (entity) {
    case EntityId::Account: keys = kAgency; break;
    case EntityId::Vehicle: keys = kVehicle; break;
    case EntityId::Delivery: keys = kOrder; break;
    default: keys = kParty; break;
  }
  QString name = EntityOf(entity).table;
  name.reserve(name.size() + 48);
  for (const QString& key : keys) {
    const QVariant* v = nullptr;
    // The order of the test matters: `v` is set by Peek and may be looked at after a successful
    // call alone. A key that cannot be read is shown as Null, so naming a row does not itself
    // fail.
    const bool null = !rs.Peek(key, &v).ok() || v->isNull();
    name += u' ';
    name += key;
    name += u'=';
    if (null)
      name += QStringLiteral("Null");
    else if (v->typeId() == QMetaType::QString)
      name += flatfile::Shown(*static_cast<const QString*>(v->constData()));
    else
      name += flatfile::Shown(v->toString());
  }
  return name;
}

SourceQuery QueryOf(EntityId entity) {
  switch (entity) {
    case EntityId::Account: return Account();
    case EntityId::Customer: return Customer();
    case EntityId::Supplier: return Supplier();
    case EntityId::Carrier: return Carrier();
    case EntityId::Driver: return Driver();
    case EntityId::Vehicle: return Vehicle();
    case EntityId::Delivery: return Delivery();
  }
  return Account();  // not reached: every id is listed above
}

QString OrderByOf(EntityId entity) {
  switch (entity) {
    // CodAgencia alone may repeat, so IdAgencia follows it to settle the order of equal codes.
    // MovementsStatement cuts the Delivery text off by its length, so a statement must end with
    // exactly what this function returns.
    case EntityId::Account: return QStringLiteral(" ORDER BY CodAgencia,Agencias.IdAgencia");
    case EntityId::Customer:
    case EntityId::Supplier:
    case EntityId::Carrier:
    case EntityId::Driver: return QStringLiteral(" ORDER BY IdTercero");
    case EntityId::Vehicle: return QStringLiteral(" ORDER BY IdVehiculo");
    case EntityId::Delivery: return QStringLiteral(" ORDER BY IdCia,OCargue");
  }
  return QString();
}

// agCri goes in as written, so it must name columns and aliases as QueryOf's tables do. For
// Carrier, the condition IdTercero='17' gives "SELECT ... FROM Terceros AS T ... WHERE
// IdTercero='17' ORDER BY IdTercero".
QString SourceStatement(const Entity& entity, const QString& agCri) {
  const SourceQuery q = QueryOf(entity.id);
  QString sql = QStringLiteral("SELECT ") + q.campos + QStringLiteral(" FROM ") + q.tablas;
  // A blank condition must leave out the word WHERE too, or the statement would read "WHERE ORDER
  // BY" and be refused.
  if (!regional::IsBlank(agCri)) sql += QStringLiteral(" WHERE ") + agCri;
  return sql + OrderByOf(entity.id);
}

QString MovementsStatement(const QString& agCri, Provider provider) {
  // The orders' statement without its order: its columns, so that a
  // condition naming one of them by its name in the list reads as there.
  // Without a condition, every order: the movements of orders the orders'
  // statement leaves out (without their agency) are passed over.
  QString orders = QStringLiteral("SELECT IdCia,OCargue FROM Trn_OComb");
  if (!regional::IsBlank(agCri)) {
    orders = SourceStatement(EntityOf(EntityId::Delivery), agCri);
    // Works because SourceStatement appends OrderByOf as its last piece. Anything added after the
    // order there would make this cut remove the wrong characters.
    orders.chop(OrderByOf(EntityId::Delivery).size());
  }
  const QString unbound = provider == Provider::SQLite ? QStringLiteral("+") : QString();
  // The tests on TipDoc, Salidas and Tanques stand in the ON clause on purpose: in a WHERE they
  // would remove the rows whose movement columns are Null, and orders without movements would
  // vanish from the result.
  return QStringLiteral(
             "SELECT Ords.IdCia AS OrdCia,Ords.OCargue AS OrdNum,K.Documento AS "
             "MovDoc,PM.IdProducto AS MovProd,K.Item,K.IdProducto AS CdProducto,"
             "PM.Referencia AS RefCod,K.Comptmntos FROM (") +
         orders + QStringLiteral(") AS Ords LEFT JOIN Trn_Kardex AS K ON K.IdCia=") + unbound +
         QStringLiteral("Ords.IdCia AND K.TipDoc='OCC' AND K.Documento=") + unbound +
         QStringLiteral("Ords.OCargue AND K.Salidas>0 AND K.Tanques<>0") +
         QStringLiteral(" LEFT JOIN ProdMcias AS PM ON K.IdProducto=PM.IdProducto") +
         QStringLiteral(" ORDER BY Ords.IdCia,Ords.OCargue,K.Item");
}

namespace {
// Source rows held at once: none. Each row is read straight from its
// statement as the run asks for its values (Connection::OpenStream's window
// of 0), where a connection can; a copy of every column of 64 rows at a
// time cost an export of orders a tenth more.
constexpr qsizetype kSourceWindow = 0;
}  // namespace

bool OpenSource(Engine& e, const QString& label, EntityId entity, const QString& agCri,
                Connection* agOCnnx, bool agCetna, Connection** source) {
  // Movements left from an earlier run were built on RsOrigen, so they are let go before that
  // record set is closed and opened again.
  e.settings.orderMovements.reset();
  if (!e.errors.Retry(label, [&] {
        if (!e.RsOrigen) e.RsOrigen = std::make_unique<RecordSet>();
        if (e.RsOrigen->State() == ObjectState::Open) e.RsOrigen->Close();
      }))
    return false;
  // The whole step runs again on each retry: the connection is chosen anew, the statement
  // reopened, and the movements made after a successful opening alone. The record set was closed
  // by the step before.
  return e.errors.Retry(label, [&] {
    *source = &SourceConnection(e, agOCnnx, agCetna);
    // Read as the run consumes it: a window of rows in memory at a time.
    const Status s =
        (*source)->OpenStream(SourceStatement(EntityOf(entity), agCri), *e.RsOrigen, kSourceWindow);
    // The orders' movements are read beside them, with the same condition.
    if (s.ok() && entity == EntityId::Delivery)
      e.settings.orderMovements =
          std::make_shared<entities::OrderMovements>(**source, agCri, *e.RsOrigen);
    return s;
  });
}

// Needs RsOrigen to exist, as OpenSource leaves it. The movements go first, since they were built
// on this record set.
bool CloseSource(Engine& e, const QString& label) {
  e.settings.orderMovements.reset();
  RecordSet& rs = *e.RsOrigen;
  // With a streamed source, a read error can look like the end of the rows, so the status is asked
  // for before Close. The answer to the box changes nothing: the result is false either way.
  if (const Status read = rs.StreamStatus(); !read.ok()) {
    e.errors.Show(read.error(), label, BoxStyle::ErrorOkCancel());
    rs.Close();
    return false;
  }
  rs.Close();
  return true;
}

Connection& SourceConnection(Engine& e, Connection* agOCnnx, bool agCetna) {
  // When agCetna is set and the caller gave no connection, there is no falling back to CnnOrigen:
  // the null check below throws. The connection is not opened or tested here.
  Connection* c = agCetna ? agOCnnx : e.CnnOrigen.get();
  if (c == nullptr)
    throw LibraryFailure(err::kObjectNotSet, agCetna ? QStringLiteral("la conexión del llamador")
                                                     : QStringLiteral("la conexión de origen"));
  return *c;
}

// Takes the Codigo of the named third party, then NitEmpTrans, then the fixed default. With
// "900123456" and no matching row the number stays and is cut to "9001234"; a Codigo of "0000017"
// is returned whole.
QString DriverCarrier(const QString& nitEmpTrans, Connection& source) {
  using regional::IsBlankOrZero;
  QString carrier = nitEmpTrans;
  if (!IsBlankOrZero(carrier)) {
    // The first row's Codigo, taken as the row is read.
    struct FirstCode final : RowReader {
      rows::Column code;
      bool found = false;
      QString text;
      void Fields(const QList<FieldInfo>& fields) override {
        code = rows::Columns(fields)(QStringLiteral("Codigo"));
      }
      void Row(const RowCursor& row) override {
        // Later rows are ignored, and a result without a Codigo column leaves `found` false, so
        // the caller's number stands.
        if (found || code.index < 0) return;
        found = true;
        rows::TextOrEmptyInto(row, code, &text);
      }
    } first;
    const Status s = source.ReadRows(
        QStringLiteral("SELECT IdTercero,RazonSocial,Codigo FROM Terceros WHERE IdTercero=?"),
        {KeyValue(carrier)}, first);
    if (!s.ok()) throw Failure(s.error());
    // A row whose Codigo is blank or zero counts as no code, and NitEmpTrans is kept.
    if (first.found && !IsBlankOrZero(first.text)) carrier = first.text;
  }
  if (IsBlankOrZero(carrier)) return QStringLiteral("0000003");
  return carrier.size() >= 8 ? carrier.left(7) : carrier;
}

}  // namespace vyk6::source
