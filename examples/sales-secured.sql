-- The example sales database with both a database password ("sales-db-pw") and the workgroup sales.qwg.
.read examples/sales.sql
CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO quillrun_security VALUES ('database password', '$argon2id$v=19$m=65536,t=2,p=1$wrzDOSTR87SXwN9QKE532w$+sdR+kBgXyMvirYsqXnmQ9jjxDkS/4xayFExTTAFL30'), ('workgroup', 'sales.qwg');
