#include "store/Schema.h"

#include "store/Db.h"

#include <QSet>

namespace schema {

namespace {

// Kinds: autonumber -> INTEGER PRIMARY KEY AUTOINCREMENT; text -> TEXT;
// currency -> INTEGER in 1/10,000 yuan; date -> ISO text; yes/no ->
// INTEGER NOT NULL DEFAULT 0; whole number -> INTEGER.
// Card columns are never missing: the card lookup turns all sixteen into
// text, so they default to the empty text.
constexpr const char* kCreate = R"SQL(
CREATE TABLE pwd (
  "pwd"    TEXT NOT NULL DEFAULT '',
  "check1" INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE card (
  "编号"           INTEGER PRIMARY KEY AUTOINCREMENT,
  "卡名称"         TEXT NOT NULL DEFAULT '',
  "卡号"           TEXT NOT NULL DEFAULT '',
  "发卡行"         TEXT NOT NULL DEFAULT '',
  "卡组织"         TEXT NOT NULL DEFAULT '',
  "CVV"            TEXT NOT NULL DEFAULT '',
  "持卡人"         TEXT NOT NULL DEFAULT '',
  "人民币额度"     INTEGER NOT NULL DEFAULT 0,
  "有效期"         TEXT NOT NULL DEFAULT '',
  "帐单日"         TEXT NOT NULL DEFAULT '',
  "最后还款日"     TEXT NOT NULL DEFAULT '',
  "是否关联自动还款" TEXT NOT NULL DEFAULT '',
  "自动还款卡号"   TEXT NOT NULL DEFAULT '',
  "是否独立帐单"   TEXT NOT NULL DEFAULT '',
  "帐单卡"         TEXT NOT NULL DEFAULT '',
  "备注"           TEXT NOT NULL DEFAULT ''
);
CREATE TABLE bank (
  "编号"     INTEGER PRIMARY KEY AUTOINCREMENT,
  "名称"     TEXT,
  "简称"     TEXT,
  "缩写"     TEXT,
  "服务电话1" TEXT,
  "服务电话2" TEXT,
  "服务电话3" TEXT,
  "银行网址" TEXT,
  "卡片网址" TEXT,
  "卡中心"   TEXT,
  "标记"     TEXT,
  "备注"     TEXT
);
CREATE TABLE cardliushui (
  "编号"     INTEGER PRIMARY KEY AUTOINCREMENT,
  "卡号id"   TEXT,
  "消费日期" TEXT,
  "消费金额" INTEGER NOT NULL DEFAULT 0,
  "是否还款" INTEGER NOT NULL DEFAULT 0,
  "是否费用" INTEGER NOT NULL DEFAULT 0,
  "备注"     TEXT
);
CREATE TABLE cardzhang (
  "编号"       INTEGER PRIMARY KEY AUTOINCREMENT,
  "卡号id"     TEXT,
  "当前可用余额" INTEGER NOT NULL DEFAULT 0,
  "已消费金额"   INTEGER NOT NULL DEFAULT 0,
  "待还款金额"   INTEGER NOT NULL DEFAULT 0,
  "已还款金额"   INTEGER NOT NULL DEFAULT 0,
  "已消费总额"   INTEGER NOT NULL DEFAULT 0,
  "已还款总额"   INTEGER NOT NULL DEFAULT 0,
  "备注"       TEXT
);
CREATE TABLE cardhuan (
  "编号"     INTEGER PRIMARY KEY AUTOINCREMENT,
  "卡号id"   TEXT,
  "还款日期" TEXT,
  "还款金额" INTEGER NOT NULL DEFAULT 0,
  "备注"     TEXT
);
CREATE TABLE cardfenqi (
  "编号"       INTEGER PRIMARY KEY AUTOINCREMENT,
  "卡号id"     TEXT,
  "分期日期"   TEXT,
  "分期金额"   INTEGER NOT NULL DEFAULT 0,
  "分期期数"   INTEGER NOT NULL DEFAULT 0,
  "分期费用"   INTEGER NOT NULL DEFAULT 0,
  "每期还款金额" INTEGER NOT NULL DEFAULT 0,
  "备注"       TEXT
);
CREATE INDEX card_number ON card ("卡号");
CREATE INDEX liushui_unpaid ON cardliushui ("卡号id", "是否还款", "消费日期");
CREATE INDEX liushui_date ON cardliushui ("消费日期", "编号");
CREATE INDEX zhang_card ON cardzhang ("卡号id");
CREATE INDEX huan_card ON cardhuan ("卡号id");
CREATE INDEX huan_date ON cardhuan ("还款日期", "编号");
CREATE INDEX fenqi_card ON cardfenqi ("卡号id");
CREATE INDEX fenqi_date ON cardfenqi ("分期日期", "编号");
INSERT INTO pwd ("pwd", "check1") VALUES ('', 0);
PRAGMA user_version = 2;
)SQL";

// The journal of undo and redo (engine/Journal.h): one row per operation,
// and the rows it changed, before and after, each in untyped columns v1 …
// v16 (as many as the widest table has), which keep a value exactly as it
// was stored. Added by version 2.
constexpr const char* kJournal = R"SQL(
CREATE TABLE IF NOT EXISTS journal (
  "编号"   INTEGER PRIMARY KEY AUTOINCREMENT,
  "时间"   TEXT NOT NULL DEFAULT '',
  "名称"   TEXT NOT NULL DEFAULT '',
  "已撤销" INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS journal_rows (
  "序号" INTEGER PRIMARY KEY AUTOINCREMENT,
  "操作" INTEGER NOT NULL,
  "表"   TEXT NOT NULL,
  "行"   INTEGER NOT NULL,
  "之后" INTEGER NOT NULL,
  "存在" INTEGER NOT NULL,
  v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v16
);
CREATE INDEX IF NOT EXISTS journal_rows_entry ON journal_rows ("操作", "表", "行");
)SQL";

}  // namespace

const std::vector<Table>& tables()
{
    static const std::vector<Table> all = {
        {"pwd", {"pwd", "check1"}},
        {"card",
         {"编号", "卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", "有效期", "帐单日", "最后还款日",
          "是否关联自动还款", "自动还款卡号", "是否独立帐单", "帐单卡", "备注"}},
        {"bank",
         {"编号", "名称", "简称", "缩写", "服务电话1", "服务电话2", "服务电话3", "银行网址", "卡片网址", "卡中心",
          "标记", "备注"}},
        {"cardliushui", {"编号", "卡号id", "消费日期", "消费金额", "是否还款", "是否费用", "备注"}},
        {"cardzhang",
         {"编号", "卡号id", "当前可用余额", "已消费金额", "待还款金额", "已还款金额", "已消费总额", "已还款总额",
          "备注"}},
        {"cardhuan", {"编号", "卡号id", "还款日期", "还款金额", "备注"}},
        {"cardfenqi", {"编号", "卡号id", "分期日期", "分期金额", "分期期数", "分期费用", "每期还款金额", "备注"}},
    };
    return all;
}

bool hasColumn(const QString& table, const QString& column)
{
    for (const Table& t : tables()) {
        if (table == QLatin1String(t.name)) {
            for (const char* c : t.columns) {
                if (column == QString::fromUtf8(c))
                    return true;
            }
        }
    }
    return false;
}

void create(Db& db)
{
    static_assert(kVersion == 2, "the creation script writes version 2");
    db.execScript(kCreate);
    db.execScript(kJournal);
}

void upgrade(Db& db)
{
    // Version 0 is a file of the original format and version 1 the same
    // tables with a version: both get the journal.
    static_assert(kVersion == 2, "the upgrade goes to version 2");
    db.execScript(kJournal);
    db.execScript("PRAGMA user_version = 2");
}

int version(Db& db)
{
    Statement st = db.prepare("PRAGMA user_version");
    return st.next() ? static_cast<int>(st.int64(0)) : 0;
}

QString problems(Db& db)
{
    const int stored = version(db);
    if (stored > kVersion)
        return QStringLiteral("文件由更新版本的程序写入（版本 %1），本程序只能读到版本 %2。").arg(stored).arg(kVersion);

    QStringList missing;
    for (const Table& table : tables()) {
        // A pragma takes no parameters; the name is one of our own constants.
        Statement st = db.prepare(std::string("PRAGMA table_info(\"") + table.name + "\")");
        QSet<QString> present;
        while (st.next())
            present.insert(st.text(1));
        if (present.isEmpty()) {
            missing << QStringLiteral("表 %1").arg(QLatin1String(table.name));
            continue;
        }
        for (const char* column : table.columns) {
            const QString name = QString::fromUtf8(column);
            if (!present.contains(name))
                missing << QStringLiteral("表 %1 的列 %2").arg(QLatin1String(table.name), name);
        }
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("缺少") + missing.join(QStringLiteral("、")) + QStringLiteral("。");
}

}  // namespace schema
