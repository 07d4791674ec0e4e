-- The instalment list's rows as the sqlcipher shell prints them: every plan
-- joined to its card, newest first. Run by measure_floor.sh --list instalment.
SELECT f."编号", c."卡名称", c."卡号", c."发卡行", c."持卡人", c."人民币额度", f."分期日期",
       f."分期金额", f."分期费用", f."分期期数", f."每期还款金额", f."备注", c."有效期", c."帐单日",
       c."最后还款日", c."是否独立帐单", c."帐单卡"
FROM cardfenqi f LEFT JOIN card c ON c."编号" = f."卡号id"
ORDER BY f."分期日期" DESC, f."编号";
