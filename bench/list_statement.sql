-- The statement overview's rows as the sqlcipher shell prints them: every
-- statement row joined to its card. Run by measure_floor.sh --list statement.
SELECT z."编号", z."当前可用余额", z."已消费金额", z."待还款金额", z."已还款金额", z."已消费总额",
       z."已还款总额", z."备注", c."卡名称", c."卡号", c."发卡行", c."持卡人", c."人民币额度", c."有效期",
       c."帐单日", c."最后还款日", c."是否关联自动还款", c."自动还款卡号", c."是否独立帐单", c."帐单卡"
FROM cardzhang z LEFT JOIN card c ON c."编号" = z."卡号id"
ORDER BY z."编号";
