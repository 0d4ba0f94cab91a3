-- The example sales database: customers, products and a few hundred orders.
-- scripts/make-examples.sh builds examples/sales.db from this file.
CREATE TABLE customers (
    customer_id INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    city        TEXT NOT NULL,
    country     TEXT NOT NULL
);
CREATE TABLE products (
    product_id INTEGER PRIMARY KEY,
    name       TEXT NOT NULL,
    unit_price REAL NOT NULL
);
CREATE TABLE orders (
    order_id    INTEGER PRIMARY KEY,
    customer_id INTEGER NOT NULL REFERENCES customers(customer_id),
    product_id  INTEGER NOT NULL REFERENCES products(product_id),
    order_date  TEXT NOT NULL,
    quantity    INTEGER NOT NULL
);

INSERT INTO customers VALUES
 (1,'Almhof Bakery','Graz','Austria'),(2,'Bergström & Söner','Uppsala','Sweden'),
 (3,'Café "Le Petit"','Lyon','France'),(4,'Dunmore Hardware','Cork','Ireland'),
 (5,'Eastgate Books','York','United Kingdom'),(6,'Fjord Outfitters','Bergen','Norway'),
 (7,'Girasole, Ltd.','Torino','Italy'),(8,'Hanse Kontor','Lübeck','Germany'),
 (9,'Ibérica Foods','Sevilla','Spain'),(10,'Jadeleaf Tea','Porto','Portugal'),
 (11,'Kestrel Cycles','Leeds','United Kingdom'),(12,'Lindenbaum GmbH','Dresden','Germany'),
 (13,'Marisol Imports','Valencia','Spain'),(14,'Nordlys Design','Tromsø','Norway'),
 (15,'Oakridge Farm','Galway','Ireland'),(16,'Pannonia Wines','Pécs','Hungary'),
 (17,'Quayside Fish','Aberdeen','United Kingdom'),(18,'Rosengarten','Salzburg','Austria'),
 (19,'Sable & Stone','Bordeaux','France'),(20,'Tuscan Table','Siena','Italy'),
 (21,'Uppland Timber','Gävle','Sweden'),(22,'Vltava Glass','Praha','Czechia'),
 (23,'Westwind Kites','Brighton','United Kingdom'),(24,'Żuraw Ceramics','Gdańsk','Poland'),
 (25,'Apfelhaus','Bozen','Italy'),(26,'Bruges Lace Co.','Brugge','Belgium'),
 (27,'Carpathia Honey','Brașov','Romania'),(28,'Delft Blue','Delft','Netherlands'),
 (29,'Elbe Ferries','Hamburg','Germany'),(30,'Fernweh Travel','Basel','Switzerland');

INSERT INTO products VALUES
 (1,'Rye loaf',3.2),(2,'Oak chair',89.0),(3,'Linen apron',24.5),(4,'Brass hinge',1.75),
 (5,'Atlas, 3rd ed.',42.0),(6,'Wool jumper',65.0),(7,'Espresso beans 1 kg',18.9),
 (8,'Ledger book',12.0),(9,'Olive oil 5 l',39.5),(10,'Green tea 250 g',9.8),
 (11,'Bicycle bell',6.25),(12,'Porcelain cup',14.0);

-- 360 orders, spread over 2026 by fixed arithmetic so the data is the same on every build.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 360)
INSERT INTO orders
SELECT i,
       1 + (i * 7) % 30,
       1 + (i * 5) % 12,
       date('2026-01-01', '+' || ((i * 11) % 365) || ' days'),
       1 + (i * 3) % 9
FROM n;
