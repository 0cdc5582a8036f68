-- Demonstration rows for a new demo installation: the central, its member stores and the
-- current agenda. Tables the program has not created yet are made here in a minimal form;
-- the program's structure check completes them at its next start and keeps these rows.
-- :central is the central's code (tools/run binds it).
CREATE TABLE IF NOT EXISTS central (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(3), FANTASIA CHAR(60));
CREATE TABLE IF NOT EXISTS lojas (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(6), CNPJ CHAR(14),
  RAZAO CHAR(60), FANTASIA CHAR(60), EXDATA DATE, EXHORA CHAR(8));
CREATE TABLE IF NOT EXISTS lista (sr_recno INTEGER PRIMARY KEY, CODIGO CHAR(10), DESCRI CHAR(60),
  DATACR DATE, DATAFIM DATE);
INSERT INTO central (CODIGO, FANTASIA)
  SELECT :central, 'Rede Demonstração de Supermercados' WHERE NOT EXISTS (SELECT 1 FROM central);
UPDATE central SET CODIGO = :central WHERE CODIGO IS NOT :central;
INSERT INTO lojas (CODIGO, CNPJ, RAZAO, FANTASIA, EXDATA, EXHORA)
  SELECT '000101', '11222333000181', 'Supermercado Bom Preço Ltda.', 'Bom Preço Centro', date('now', '-1 day'), '17:42:10'
  WHERE NOT EXISTS (SELECT 1 FROM lojas);
INSERT INTO lojas (CODIGO, CNPJ, RAZAO, FANTASIA, EXDATA, EXHORA)
  SELECT '000102', '11222333000262', 'Supermercado Bom Preço Ltda.', 'Bom Preço Bairro', date('now'), '08:15:33'
  WHERE (SELECT count(*) FROM lojas) = 1;
INSERT INTO lista (CODIGO, DESCRI, DATACR, DATAFIM)
  SELECT '0000000002', 'Reunião de Compras - Mercearia e Bebidas', date('now', '-2 day'), date('now', '+30 day')
  WHERE NOT EXISTS (SELECT 1 FROM lista);
