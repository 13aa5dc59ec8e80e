-- The journal of the passes, in the staging database (PostgreSQL). One row per
-- flat file: up to which length its records are committed (the rows they
-- came from are marked processed) and whether a pass is writing it. A pass
-- updates the row in the same transaction as the marks of each batch, so
-- that the next pass can cut away what a killed pass wrote but never
-- committed. The file is told apart from a new file at the same path by
-- its device, inode and birth numbers and by a digest of its last committed
-- bytes. Made by vyk6 init --staging, and by the first pass where it is missing.
CREATE TABLE IF NOT EXISTS VykPassJournal (
  FlatFile VARCHAR(400) NOT NULL PRIMARY KEY,
  FileDevice BIGINT NOT NULL,
  FileInode BIGINT NOT NULL,
  FileBirth BIGINT NOT NULL,
  CommittedLength BIGINT NOT NULL,
  TailDigest VARCHAR(64) NOT NULL,
  PassActive SMALLINT NOT NULL,
  PassPid BIGINT NOT NULL,
  UpdateDate TIMESTAMP(0)
);
