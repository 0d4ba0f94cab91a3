-- The invoice example's database: customers with their postal addresses, invoices and their lines.
-- Invoice 1003 is printed again a month after its due date, so that its copy carries the overdue note.
-- scripts/make-examples.sh builds examples/invoice.db from this file.
CREATE TABLE customers (
    customer_id INTEGER PRIMARY KEY,
    name        TEXT NOT NULL,
    address     TEXT NOT NULL -- the postal address, one line of the envelope per line
);
CREATE TABLE invoices (
    invoice_id   INTEGER PRIMARY KEY,
    customer_id  INTEGER NOT NULL REFERENCES customers(customer_id),
    invoice_date TEXT NOT NULL,
    due_date     TEXT NOT NULL,
    printed_on   TEXT NOT NULL, -- the day this copy is printed: a copy printed after the due date is a reminder
    note         TEXT NOT NULL
);
CREATE TABLE invoice_lines (
    invoice_id  INTEGER NOT NULL REFERENCES invoices(invoice_id),
    line_no     INTEGER NOT NULL,
    description TEXT NOT NULL,
    quantity    INTEGER NOT NULL,
    unit_price  REAL NOT NULL,
    PRIMARY KEY (invoice_id, line_no)
);

INSERT INTO customers VALUES
 (1, 'Almhof Bakery',
  'Almhof Bakery' || char(10) || 'Attn. Maria Steinberger, Purchasing' || char(10) ||
  'Schmiedgasse 14' || char(10) || '8010 Graz' || char(10) || 'Austria'),
 (2, 'Bergström & Söner Handelsaktiebolag',
  'Bergström & Söner Handelsaktiebolag, Inköpsavdelningen för kontorsmaterial och förbrukningsvaror' ||
  char(10) || 'Box 1207' || char(10) || 'Kungsgatan 42' || char(10) || '753 21 Uppsala' || char(10) || 'Sweden'),
 (3, 'Dunmore Hardware',
  'Dunmore Hardware Ltd.' || char(10) || 'Unit 7, Kilbarry Business Park' || char(10) || 'Cork T23 X2Y4' ||
  char(10) || 'Ireland');

INSERT INTO invoices VALUES
 (1001, 1, '2026-11-02', '2026-12-02', '2026-11-02',
  'Thank you for your order. Please pay within 30 days to the account below, quoting the invoice number.'),
 (1002, 2, '2026-11-09', '2026-12-09', '2026-11-09',
  'Delivered in two parts: the chairs on 5 November, the rest on 9 November. Please pay within 30 days to the account below, quoting the invoice number; for questions about this invoice write to accounts@example.org.'),
 (1003, 3, '2026-10-01', '2026-10-31', '2026-12-01',
  'Please pay within 30 days to the account below, quoting the invoice number.');

INSERT INTO invoice_lines VALUES
 (1001, 1, 'Rye loaf', 40, 3.2),
 (1001, 2, 'Linen apron', 6, 24.5),
 (1001, 3, 'Espresso beans 1 kg, dark roast, for the café counter', 12, 18.9),
 (1002, 1, 'Oak chair', 8, 89.0),
 (1002, 2, 'Ledger book, bound in cloth, 200 numbered pages, with an index of accounts at the front and a pocket for receipts at the back', 3, 12.0),
 (1002, 3, 'Porcelain cup', 24, 14.0),
 (1002, 4, 'Delivery in two parts' || char(10) || '(second delivery at no charge)', 1, 45.0),
 (1003, 1, 'Brass hinge', 120, 1.75),
 (1003, 2, 'Bicycle bell', 10, 6.25);
