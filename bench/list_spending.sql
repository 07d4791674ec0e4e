-- The spending list's rows as the sqlcipher shell prints them: every
-- transaction joined to its card, newest first, the same sixteen columns the
-- list shows (amounts as stored, dates as stored). Run by
-- measure_floor.sh --list spending, to hold the list window's whole path against.
-- Sorted rather than read along the date index: on an encrypted file that
-- is the faster way for the shell. (The list itself reads the table in its
-- own order and places the rows by their day without a sort.)
SELECT l."编号", c."卡名称", c."卡号", c."发卡行", c."持卡人", c."人民币额度", l."消费日期", l."消费金额", l."备注",
       c."有效期", c."帐单日", c."最后还款日", c."是否独立帐单", c."帐单卡",
       CASE WHEN l."是否还款" THEN '是' ELSE '否' END,
       CASE WHEN l."是否费用" THEN '是' ELSE '否' END
FROM cardliushui l JOIN card c ON c."编号" = l."卡号id"
ORDER BY +l."消费日期" DESC, +l."编号" DESC;
