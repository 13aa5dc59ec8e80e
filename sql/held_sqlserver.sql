-- The rows a pass held back, in the staging database (SQL Server). A staging
-- row whose record cannot be written, under the policy that holds such
-- rows back, is left unmarked and listed here with the reason its box
-- would have shown; so is every later row of the same business key, behind
-- it, so that the terminal never receives an update before the add it
-- follows. A row leaves the list in the transaction that marks it written.
-- Made by the first pass where it is missing.
IF OBJECT_ID(N'VykHeldRows', N'U') IS NULL
CREATE TABLE VykHeldRows (
  TableName VARCHAR(20) NOT NULL,
  RowKey VARCHAR(40) NOT NULL,
  BusinessKey NVARCHAR(200) NOT NULL,
  Reason NVARCHAR(2000) NOT NULL,
  BehindKey VARCHAR(40),
  FirstHeld DATETIME NOT NULL,
  LastHeld DATETIME NOT NULL,
  Passes BIGINT NOT NULL,
  PRIMARY KEY (TableName, RowKey)
);
GO
