-- The card list's rows as the sqlcipher shell prints them. Run by
-- measure_floor.sh --list card.
SELECT "编号", "卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", "帐单日",
       "最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注"
FROM card ORDER BY "编号";
