-- The five sums of every card's statement, as RecomputeStatements makes them,
-- in one query: the least the sqlcipher shell needs for the same work, to
-- hold the program's time against. Run by measure_floor.sh, which puts its
-- day in place of the one below (the benchmark's day).
--
-- Per card: B is this month's billing day (the month's last day when it has
-- no such day), moved back a month while today is before it; P is the billing
-- day of the month before B. Dates are ISO text and compare as text; B and P
-- are at midnight, so spending later on the billing day falls after B.
--   due    unpaid, dated up to B        spent  unpaid, dated after B
--   repaid repaid, dated after P        and the totals of all and of repaid.
-- The billing day text is read as a number, at least 1 (the generated ledger
-- holds only 1 to 31).
--
-- SQLite 3.15 has no window functions; the cycle dates come from date()
-- modifiers. LIMIT -1 keeps the per-card table from being merged into the
-- join, so that SQLite indexes it once and reads the transactions in one
-- pass; merged, it would redo the date arithmetic for every transaction.
WITH
  t(today) AS (SELECT '2024-03-20'),
  months AS (
    SELECT c."编号" AS id, t.today AS today,
           max(1, CAST(c."帐单日" AS INTEGER)) AS day,
           date(t.today, 'start of month') AS m0,
           date(t.today, 'start of month', '-1 month') AS m1,
           date(t.today, 'start of month', '-2 month') AS m2
    FROM card c, t),
  billing AS (
    SELECT id, today,
      date(m0, '+' || (min(day, CAST(strftime('%d', m0, '+1 month', '-1 day') AS INTEGER)) - 1) || ' days') AS b0,
      date(m1, '+' || (min(day, CAST(strftime('%d', m1, '+1 month', '-1 day') AS INTEGER)) - 1) || ' days') AS b1,
      date(m2, '+' || (min(day, CAST(strftime('%d', m2, '+1 month', '-1 day') AS INTEGER)) - 1) || ' days') AS b2
    FROM months),
  cycle AS (
    SELECT CAST(id AS TEXT) AS key, id,
           CASE WHEN today < b0 THEN b1 ELSE b0 END || ' 00:00:00' AS b,
           CASE WHEN today < b0 THEN b2 ELSE b1 END || ' 00:00:00' AS p
    FROM billing
    LIMIT -1)
SELECT cycle.id,
  sum(CASE WHEN l."是否还款" = 0 AND l."消费日期" <= cycle.b THEN l."消费金额" ELSE 0 END) AS due,
  sum(CASE WHEN l."是否还款" = 0 AND l."消费日期" > cycle.b THEN l."消费金额" ELSE 0 END) AS spent,
  sum(CASE WHEN l."是否还款" <> 0 AND l."消费日期" > cycle.p THEN l."消费金额" ELSE 0 END) AS repaid,
  sum(l."消费金额") AS spent_total,
  sum(CASE WHEN l."是否还款" <> 0 THEN l."消费金额" ELSE 0 END) AS repaid_total
FROM cardliushui l CROSS JOIN cycle ON cycle.key = l."卡号id"
GROUP BY cycle.id
ORDER BY cycle.id;
