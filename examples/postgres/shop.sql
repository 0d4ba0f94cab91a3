-- A small PostgreSQL database for the ODBC examples (docs/examples.md); run it in a database "shop".
CREATE TABLE customers (customer_id integer PRIMARY KEY, name text NOT NULL, joined date, balance numeric(14, 2));
INSERT INTO customers VALUES (1, 'Almhof Bakery', '2023-01-05', 123456789012.34),
    (2, 'Bergström & Söner', '2024-02-29', -20.50), (3, 'Café "Le Petit"', NULL, NULL);
