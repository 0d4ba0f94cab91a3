-- The example sales database protected by a database password ("sales-db-pw"; docs/security.md).
.read examples/sales.sql
CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO quillrun_security VALUES ('database password', '$argon2id$v=19$m=65536,t=2,p=1$wrzDOSTR87SXwN9QKE532w$+sdR+kBgXyMvirYsqXnmQ9jjxDkS/4xayFExTTAFL30');
