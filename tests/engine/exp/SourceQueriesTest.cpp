// The statements the runs open on the business database.
#include <gtest/gtest.h>

#include "Vyk6Lib/Entities.h"
#include "engine/object/EngineAccess.h"
#include "engine/source/SourceQueries.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// SourceStatement builds the SELECT for one entity from its columns, its joins and the caller's
// condition. The first test compares that text character by character. The second opens every
// statement on the business schema, which shows what a text comparison cannot: that the columns
// exist and that the joins keep or drop the right rows. This column list and the table list below
// it are shared by several expected texts, and T must be the alias of Terceros wherever the list
// is used.
const QString kParty =
    "IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS CdCiudad,Localidad,IdDep,Telefono";
// The INNER JOIN leaves out a party whose IdLocal matches no place.
const QString kPartyTables = "Terceros AS T INNER JOIN Localidades AS L ON T.IdLocal=L.IdLocal";

TEST(SourceStatement, EachEntityWithItsColumnsTablesConditionAndOrder) {
  struct Row {
    // cri goes into the statement unchanged: " EsConductor=1" with its leading blank gives "WHERE
    // EsConductor=1" with two blanks. Only a condition that is empty or all blanks drops the
    // WHERE.
    QString entity, cri, expected;
  };
  // Each statement ends in an ORDER BY on its key, so a run reads its rows in a fixed order.
  // Accounts sort by CodAgencia and then IdAgencia, because customers can share an agency code
  // such as "01". Details that may be missing come through a LEFT JOIN: a vehicle without a known
  // company is still read, with Nulls in the company's columns. Delivery joins Terceros twice, as
  // NE for the order's carrier and as E for the vehicle's company, so the two names and codes need
  // their own aliases.
  const Row rows[] = {
      {"Account", "IdClie='9' AND CodAgencia='01'",
       "SELECT IdTercero,RazonSocial,CodAgencia,IdClie,IdAgencia,Agencia,DirAgncia,TelAgncia,"
       "Agencias.IdLocal AS CdCiudad,Localidad,IdDep,Agencias.FecIngreso AS Fec_Ingreso,NomCont"
       " FROM Agencias INNER JOIN Terceros ON Agencias.IdClie=Terceros.IdTercero"
       " INNER JOIN Localidades ON Agencias.IdLocal=Localidades.IdLocal"
       " WHERE IdClie='9' AND CodAgencia='01' ORDER BY CodAgencia,Agencias.IdAgencia"},
      {"Customer", "IdTercero='123'",
       "SELECT IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS "
       "CdCiudad,Localidad,IdDep,Telefono,"
       "EsCliente,NomRepLeg,FecIngreso FROM " +
           kPartyTables +
           " LEFT JOIN TercCliente AS C ON T.IdTercero=C.IdClie WHERE IdTercero='123' ORDER BY "
           "IdTercero"},
      {"Supplier", "",
       "SELECT IdTercero,RazonSocial,Codigo,Direccion,T.IdLocal AS "
       "CdCiudad,Localidad,IdDep,Telefono,"
       "EsProveedor,NomRepLeg,FecIngreso FROM " +
           kPartyTables + " LEFT JOIN TercProvee AS P ON T.IdTercero=P.IdProv ORDER BY IdTercero"},
      {"Carrier", "   ", "SELECT " + kParty + " FROM " + kPartyTables + " ORDER BY IdTercero"},
      {"Driver", " EsConductor=1",
       "SELECT " + kParty +
           ",TipoSangre,FactorRh,FecNacmto,LugarNacmto,Sexo,IdEstCivil,LibMilitar,ClaseLib"
           ",FechaLib,DistMil,CertJudicial,FecJudicial,VigJudicial,Licencia,IdLugar,CatLicencia"
           ",FecLicencia,VigLicencia,NumTarjeta,EdicTarjeta,FecTarjeta,VigTarjeta,PasSeguridad"
           ",FecPasSeg,VigPasSeg,NitEmpTrans,C.FechaAdd AS Fech_Add FROM " +
           kPartyTables +
           " LEFT JOIN TercCndtores AS C ON T.IdTercero=C.IdConductor WHERE  EsConductor=1 ORDER "
           "BY IdTercero"},
      {"Vehicle", "IdVehiculo='ABC123'",
       "SELECT "
       "IdVehiculo,NumVeh,NumMotor,SerieChasis,NumSerie,CdRemque,UndCapc,Comptmtos,CapComp,"
       "NitEmpresa,"
       "IdPropietario,IdPoseedor,IdConductor"
       ",FecIngreso,NumSoat,FecSoat,VigSoat,TarjProp,FecTProp,VigTProp,RespCivil,FecRCivil,"
       "VigRCivil,"
       "RegNalCarga,FecRegNal,VigRegNal"
       ",RevTecMec,FecTecMec,VigTecMec,CertGases,FecCertGas,VigCertGas,TarjOper,FecTarjOper,"
       "VigTarjOper,"
       "V.FechaAdd AS Fec_Add," +
           kParty +
           " FROM Vehiculos AS V LEFT JOIN Terceros AS T ON V.NitEmpresa=T.IdTercero"
           " LEFT JOIN Localidades AS L ON T.IdLocal=L.IdLocal WHERE IdVehiculo='ABC123' ORDER BY "
           "IdVehiculo"},
      {"Delivery", "",
       "SELECT OCargue,IdCia,Fecha,FechaDesp,IdCliente,O.IdAgencia AS "
       "Id_Agencia,CodAgencia,Agencia,DirEnvio,"
       "O.IdLocal AS CdCiudad,LugarEnv,O.IdVehiculo AS PlacaVeh,O.IdConductor AS "
       "CedCondutor,NitEmpTrans,"
       "EmpTrans,Referncia"
       ",TipPed,Pedido,IdCiaPed,TipGui,Guia,IdCiaGui,Anulado,O.IdEstado AS CdEstado,O.Observacion "
       "AS Observ,"
       "Remolque,TimeSys,FecUpdate"
       ",CdRemque,Comptmtos,CapComp,NitEmpresa,E.RazonSocial AS VehNomEmpresa,E.Codigo AS "
       "VehCodEmp,"
       "IdPropietario,IdPoseedor,V.IdConductor AS VehConductor"
       ",NE.RazonSocial AS OrdNomEmpresa,NE.Codigo AS OrdCodigoEmp"
       " FROM Trn_OComb AS O INNER JOIN Agencias AS A ON O.IdAgencia=A.IdAgencia"
       " LEFT JOIN Terceros AS NE ON O.NitEmpTrans=NE.IdTercero"
       " LEFT JOIN Vehiculos AS V ON O.IdVehiculo=V.IdVehiculo"
       " LEFT JOIN Terceros AS E ON V.NitEmpresa=E.IdTercero ORDER BY IdCia,OCargue"},
      // A blank condition adds no WHERE.
      {"Carrier", "  ", "SELECT " + kParty + " FROM " + kPartyTables + " ORDER BY IdTercero"},
  };
  // ParseEntity is dereferenced at once, so each name in the rows must be a known entity. EXPECT
  // lets the loop report every statement that differs, not just the first.
  for (const Row& r : rows)
    EXPECT_EQ(source::SourceStatement(*ParseEntity(r.entity), r.cri), r.expected)
        << r.entity.toStdString();
}

// Every statement runs on the business schema as it stands (the columns
// exist, none is ambiguous), and an agency without its customer or place
// is not read.
class SourceStatementOnSchema : public ExpFixture {};

TEST_F(SourceStatementOnSchema, EveryStatementRunsAndJoinsAsWritten) {
  // The default place must exist first, since both the party and the agencies need it for their
  // joins.
  AddPlace();
  AddParty("900", "Cliente Uno");
  AddAgency(1, "900", "01");
  AddAgency(2, "901", "01");                          // no such customer
  AddAgency(3, "900", "02", {{"IdLocal", "99999"}});  // no such place
  // The other entities may find few rows or none. For them the test asks only that the statement
  // opens without an error.
  for (const Entity* entity : Entities()) {
    RecordSet rs;
    const Status s = business->OpenRecordSet(source::SourceStatement(*entity, ""), rs);
    EXPECT_TRUE(s.ok()) << entity->table.toStdString() << ": " << s.ToString().toStdString();
    if (entity->id == EntityId::Account) {
      // Agency 2 falls out at the join to Terceros and agency 3 at the join to Localidades, which
      // leaves agency 1.
      EXPECT_EQ(rs.RecordCount(), 1);
    }
  }
}

}  // namespace
}  // namespace vyk6::test
