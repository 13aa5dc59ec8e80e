-- The configuration store (dbini.mdb): the interface options and the
-- companies enabled on each terminal. The store's password hash lives in
-- VykStore, created with the file.

-- One row per option number; Valor Null reads as empty.
CREATE TABLE VykOptions (
  NumOpc INTEGER NOT NULL,
  Valor  VARCHAR(255)
);
CREATE INDEX VykOptionsNumOpc ON VykOptions (NumOpc);

-- The companies of each terminal, with the supplier number and order type
-- of their orders and the close-order flag (0 = no).
CREATE TABLE VykCias (
  IdTerm    INTEGER NOT NULL,
  CodCia    VARCHAR(3) NOT NULL,
  IdProvee  VARCHAR(20),
  TipoOrden VARCHAR(3),
  EstOrden  INTEGER
);
CREATE INDEX VykCiasIdTerm ON VykCias (IdTerm);
