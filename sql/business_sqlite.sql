-- The business system's tables, as the interface reads them (SQLite). They
-- stand for the distributor's own database, which lies outside the product:
-- the demo and the tests fill them. Every column that the source statements
-- read is here; a column name is used unqualified only in tables that are
-- never joined with another holding the same name, so the statements need
-- no aliases beyond their own. Dates are stored as 'yyyy-mm-dd' and
-- 'yyyy-mm-dd hh:mm:ss' texts.

-- Places (towns) with their department.
CREATE TABLE Localidades (
  IdLocal VARCHAR(8) PRIMARY KEY,
  Localidad VARCHAR(60) NOT NULL,
  IdDep VARCHAR(4) NOT NULL
);

-- Third parties: customers, suppliers, transport companies and drivers.
-- The flags say what a third party is; the callers' conditions use them.
-- FecIngreso is the third party's entry date (the vehicle statement reads
-- it as the owning company's).
CREATE TABLE Terceros (
  IdTercero VARCHAR(15) PRIMARY KEY,
  RazonSocial VARCHAR(100),
  Codigo VARCHAR(12),
  Direccion VARCHAR(80),
  IdLocal VARCHAR(8) NOT NULL REFERENCES Localidades (IdLocal),
  Telefono VARCHAR(30),
  EsCliente SMALLINT NOT NULL DEFAULT 0,
  EsProveedor SMALLINT NOT NULL DEFAULT 0,
  EsTransportador SMALLINT NOT NULL DEFAULT 0,
  EsConductor SMALLINT NOT NULL DEFAULT 0,
  NomRepLeg VARCHAR(80),
  FecIngreso DATE,
  IdEstado VARCHAR(2),
  FechaAdd DATETIME
);

-- Customer details.
CREATE TABLE TercCliente (
  IdClie VARCHAR(15) PRIMARY KEY,
  CupoCredito NUMERIC(14,2),
  DiasPlazo SMALLINT,
  IdVendedor VARCHAR(15)
);

-- Supplier details.
CREATE TABLE TercProvee (
  IdProv VARCHAR(15) PRIMARY KEY,
  TipoProv VARCHAR(2),
  DiasPago SMALLINT
);

-- Driver details: blood group, military book, judicial certificate,
-- licence, card, safety course, and the transport company (NitEmpTrans).
CREATE TABLE TercCndtores (
  IdConductor VARCHAR(15) PRIMARY KEY,
  TipoSangre VARCHAR(3),
  FactorRh VARCHAR(1),
  FecNacmto DATE,
  LugarNacmto VARCHAR(8),
  Sexo VARCHAR(1),
  IdEstCivil VARCHAR(2),
  LibMilitar VARCHAR(20),
  ClaseLib VARCHAR(2),
  FechaLib DATE,
  DistMil VARCHAR(5),
  CertJudicial VARCHAR(20),
  FecJudicial DATE,
  VigJudicial DATE,
  Licencia VARCHAR(25),
  IdLugar VARCHAR(8),
  CatLicencia VARCHAR(3),
  FecLicencia DATE,
  VigLicencia DATE,
  NumTarjeta VARCHAR(20),
  EdicTarjeta VARCHAR(10),
  FecTarjeta DATE,
  VigTarjeta DATE,
  PasSeguridad VARCHAR(20),
  FecPasSeg DATE,
  VigPasSeg DATE,
  NitEmpTrans VARCHAR(15),
  FechaAdd DATETIME
);

-- A customer's delivery points: IdAgencia identifies one; CodAgencia is
-- its code within the customer IdClie.
CREATE TABLE Agencias (
  IdAgencia INTEGER PRIMARY KEY,
  IdClie VARCHAR(15) NOT NULL,
  CodAgencia VARCHAR(12),
  Agencia VARCHAR(80),
  DirAgncia VARCHAR(80),
  TelAgncia VARCHAR(30),
  IdLocal VARCHAR(8) NOT NULL,
  FecIngreso DATE,
  NomCont VARCHAR(60),
  IdEstado VARCHAR(2)
);
CREATE INDEX AgenciasCliente ON Agencias (IdClie, CodAgencia);

-- Tank trucks: CapComp lists the compartment capacities ("8000;8000;6000"),
-- Comptmtos counts the compartments, NitEmpresa is the owning company.
CREATE TABLE Vehiculos (
  IdVehiculo VARCHAR(12) PRIMARY KEY,
  NumVeh VARCHAR(10),
  NumMotor VARCHAR(25),
  SerieChasis VARCHAR(25),
  NumSerie VARCHAR(25),
  CdRemque VARCHAR(12),
  UndCapc VARCHAR(4),
  Comptmtos SMALLINT,
  CapComp VARCHAR(60),
  NitEmpresa VARCHAR(15),
  IdPropietario VARCHAR(15),
  IdPoseedor VARCHAR(15),
  IdConductor VARCHAR(15),
  NumSoat VARCHAR(20),
  FecSoat DATE,
  VigSoat DATE,
  TarjProp VARCHAR(20),
  FecTProp DATE,
  VigTProp DATE,
  RespCivil VARCHAR(20),
  FecRCivil DATE,
  VigRCivil DATE,
  RegNalCarga VARCHAR(20),
  FecRegNal DATE,
  VigRegNal DATE,
  RevTecMec VARCHAR(20),
  FecTecMec DATE,
  VigTecMec DATE,
  CertGases VARCHAR(20),
  FecCertGas DATE,
  VigCertGas DATE,
  TarjOper VARCHAR(20),
  FecTarjOper DATE,
  VigTarjOper DATE,
  Observacion VARCHAR(120),
  IdEstado VARCHAR(2),
  FechaAdd DATETIME
);

-- Products; Referencia is the code the terminal knows them by.
CREATE TABLE ProdMcias (
  IdProducto INTEGER PRIMARY KEY,
  DescripProd VARCHAR(60),
  Referencia VARCHAR(10),
  UndMedida VARCHAR(4)
);

-- Loading orders, numbered OCargue within the company IdCia.
CREATE TABLE Trn_OComb (
  IdCia VARCHAR(3) NOT NULL,
  OCargue INTEGER NOT NULL,
  Fecha DATE,
  FechaDesp DATE,
  IdCliente VARCHAR(15),
  IdAgencia INTEGER NOT NULL,
  DirEnvio VARCHAR(80),
  IdLocal VARCHAR(8),
  LugarEnv VARCHAR(60),
  IdVehiculo VARCHAR(12),
  IdConductor VARCHAR(15),
  NitEmpTrans VARCHAR(15),
  EmpTrans VARCHAR(100),
  Referncia VARCHAR(20),
  TipPed VARCHAR(3),
  Pedido INTEGER,
  IdCiaPed VARCHAR(3),
  TipGui VARCHAR(3),
  Guia INTEGER,
  IdCiaGui VARCHAR(3),
  Anulado SMALLINT NOT NULL DEFAULT 0,
  IdEstado VARCHAR(2),
  Observacion VARCHAR(120),
  Remolque VARCHAR(12),
  TimeSys DATETIME,
  FecUpdate DATETIME,
  PRIMARY KEY (IdCia, OCargue)
);

-- Item movements. An order's loading movements have TipDoc 'OCC' and the
-- order number in Documento; Comptmntos says how much of the product goes
-- into which compartment ("1=3000;2=2000;").
CREATE TABLE Trn_Kardex (
  IdCia VARCHAR(3) NOT NULL,
  TipDoc VARCHAR(3) NOT NULL,
  Documento INTEGER NOT NULL,
  Item SMALLINT NOT NULL,
  IdProducto INTEGER,
  CdTanque VARCHAR(6),
  Tanques SMALLINT NOT NULL DEFAULT 0,
  Salidas NUMERIC(14,2) NOT NULL DEFAULT 0,
  Comptmntos VARCHAR(120),
  Referencia VARCHAR(20),
  Fecha DATE,
  PRIMARY KEY (IdCia, TipDoc, Documento, Item)
);
