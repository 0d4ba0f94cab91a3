-- A small PostgreSQL database for the ODBC examples (docs/examples.md); run it in a database "shop".
CREATE TABLE customers (customer_id integer PRIMARY KEY, name text NOT NULL, joined date);
INSERT INTO customers VALUES (1, 'Almhof Bakery', '2023-01-05'), (2, 'Bergström & Söner', '2024-02-29'),
    (3, 'Café "Le Petit"', NULL);
