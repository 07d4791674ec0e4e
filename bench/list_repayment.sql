-- The repayment list's rows as the sqlcipher shell prints them: every
-- repayment joined to its card, newest first, the columns the list shows.
-- Run by measure_floor.sh --list repayment.
SELECT h."编号", h."还款日期", h."还款金额", h."备注", c."卡名称", c."卡号", c."发卡行", c."持卡人",
       c."人民币额度", c."有效期", c."帐单日", c."最后还款日", c."是否独立帐单", c."帐单卡"
FROM cardhuan h LEFT JOIN card c ON c."编号" = h."卡号id"
ORDER BY h."还款日期" DESC, h."编号" DESC;
