-- The example sales database open to the users of the workgroup file sales.qwg (docs/security.md).
.read examples/sales.sql
CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO quillrun_security VALUES ('workgroup', 'sales.qwg');
