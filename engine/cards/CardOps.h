#pragma once
// What the card editor does to the ledger, without any window: the guard on
// the number boxes, saving a card (its row, its shared-limit group and its
// statement row in one transaction) and deleting a card with all its rows.
// The editor reads its boxes into a CardForm, calls these and shows the result.

#include "CardLookup.h"
#include "CellSink.h"
#include "ListColumn.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Db;
class Prompter;
struct Context;

namespace cards {

// The text every choice box shows until something is chosen.
QString choosePrompt();  // "请下拉选择"
// The text of the id box while a new card is being written.
QString newCardId();  // "自动编号"
// The bank box when no bank is stored.
QString noBankText();  // "无银行名称记录"

// The fixed choices of the editor, in the order the boxes list them.
QStringList schemeChoices();       // 11 card organisations
QStringList expiryYearChoices();   // "2010" … "2030"
QStringList expiryMonthChoices();  // "1" … "12"
QStringList dayChoices();          // "1" … "31"
QStringList yesNoChoices();        // "是", "否"
QStringList ownLimitChoices();     // "是", "否", "更改"

// The names of the stored banks, in table order.
QStringList bankNames(Db& db);

// The card list's sixteen columns: the card table's, in its order.
namespace listcol {
enum : int {
    Id = 0,
    Name,
    Number,
    Bank,
    Scheme,
    Cvv,
    Holder,
    Limit,
    Expiry,
    BillingDay,
    DueDay,
    AutoRepay,
    AutoRepayNumber,
    OwnStatement,
    GroupCards,
    Remark,
    Count
};
}
using CardRow = std::array<QString, listcol::Count>;

// Their headings and widths, in that order.
ListColumns cardColumns();

// Every card, in table order, its columns as the list shows them: the limit
// in its shortest form, a column without a value as the empty text.
void readCardRows(Db& db, CellSink& sink);
std::vector<CardRow> cardRows(Db& db);

// The card a list row shows, for the editor: the id and the limit read back
// from the texts the list made of them, every other column as it stands.
Card cardOfRow(const CardRow& row);

// A card number as a save accepts it: a number (the one number parser)
// without any "," or blank, so that it can stand in a group text, whose
// members are separated by ",".
bool isCardNumber(const QString& text);

// The card number, limit and repayment-account boxes accept only a number.
// While `text` is neither empty nor a number, tells the user so and drops its
// last character; gives what is left. A pasted "1ab" is told twice and leaves "1".
QString guardNumeric(Prompter& prompter, QString text);

// The editor's boxes, as texts.
struct CardForm {
    QString id;               // Text1(0): the card's 编号, or newCardId()
    QString name;             // Text1(1)
    QString number;           // Text1(2)
    QString bank;             // Combo1
    QString scheme;           // Combo9
    QString cvv;              // Text1(3)
    QString holder;           // Text1(4)
    QString limit;            // Text1(5)
    QString expiryYear;       // Combo7
    QString expiryMonth;      // Combo8
    QString billingDay;       // Combo2
    QString dueDay;           // Combo3
    QString autoRepay;        // Combo6
    QString autoRepayNumber;  // Text1(6)
    QString ownLimit;         // Combo4
    QString group;            // groupText
    QString remark;           // Text1(7)

    bool isNew() const { return id == newCardId(); }
};

enum class SaveResult {
    Saved,      // written; "信用卡更新成功！" was shown
    Refused,    // a check failed and its message was shown; nothing written
    Duplicate,  // a new card with a stored number: "卡号已存在！"
    Missing,    // the edited card is not in the table: "数据库出错！"
};

// Runs the editor's checks in their order, showing the first failing one's
// message. On the way it trims the blanks around the name, the number and the
// holder (a text of blanks is empty) and fills in the defaults the user may leave out: an
// organisation not chosen becomes "银联/万事达", an empty CVV and an empty
// remark become "无"; these stay in `form` even when a later check fails, so
// that the editor shows them. Then writes, in one transaction, the card row,
// the group into every member (when the card shares a limit) and the
// statement row: a new card gets one with its whole limit available, a
// changed limit moves the available credit by the difference (never below 0).
// Database failures throw DbError with nothing written.
SaveResult saveCard(Context& ctx, CardForm& form);

enum class DeleteResult { Deleted, Cancelled, Missing };

// Asks "确认删除此信用卡？" (OK/Cancel, "删除确认"); on OK removes the card and
// every row of its statement, spending, repayments and instalments in one
// transaction and tells "删除成功！". An id that is not a whole number is
// "数据库出错！" and nothing is removed.
DeleteResult deleteCard(Context& ctx, const QString& id);

// The expiry as the editor's two boxes show it: "2012/5" → "2012", "5".
struct Expiry {
    QString year;
    QString month;
};
Expiry splitExpiry(const QString& stored);

}  // namespace cards
