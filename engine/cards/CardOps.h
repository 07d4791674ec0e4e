#pragma once
// What the card editor does to the ledger, without any window: the guard on
// the number boxes, saving a card (its row, its shared-limit group and its
// statement row in one transaction) and deleting a card with all its rows.
// The editor reads its boxes into a CardForm, calls these and shows the result.

#include "cards/CardLookup.h"
#include "lists/CellSink.h"
#include "lists/ListColumn.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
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
QStringList expiryMonthChoices();  // "1" … "12"
QStringList dayChoices();          // "1" … "31"
QStringList yesNoChoices();        // "是", "否"
QStringList ownLimitChoices();     // "是", "否", "更改"
// The expiry years: from ten years before `thisYear` to fifteen after it,
// with `stored` (a card's saved year) added in its place when it is a year
// outside that range.
QStringList expiryYearChoices(int thisYear, const QString& stored = {});

// The names of the stored banks, in table order.
QStringList bankNames(Db& db);

// The card list's sixteen columns: the card table's, in its order.
// What a list or an export shows of a stored CVV: "***", or the text as it
// stands when there is none ("", "无"). The CVV proves that the card is in
// the holder's hand; only the card editor shows it, on request.
QString cvvShown(const QString& stored);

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

// A card as the file holds it: what the card editor shows when it opens a
// stored card, and what its save and delete compare with the file again
// before they write.
struct StoredCard {
    Card card;  // the card row
    // The available credit of its statement row (当前可用余额); none when the
    // card has no statement row. A changed limit moves it.
    std::optional<Money> available;

    bool operator==(const StoredCard&) const = default;
};

// The card with this id and its statement row; nothing when there is no such card.
std::optional<StoredCard> readCard(Db& db, std::int64_t id);
// The same for the editor about to show it: a card that is gone (a stale list
// still shows it) is told, "此信用卡已被删除。", and gives nothing.
std::optional<StoredCard> openCard(Context& ctx, std::int64_t id);

// The editor's boxes, as texts.
struct CardForm {
    // The card as the editor opened it (its 编号 in Text1(0)); none for a
    // new card, whose id box reads newCardId().
    std::optional<StoredCard> opened;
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

    bool isNew() const { return !opened.has_value(); }
};

enum class SaveResult {
    Saved,      // written; "信用卡更新成功！" was shown
    Refused,    // a check failed and its message was shown; nothing written
    Duplicate,  // a new card with a stored number: "卡号已存在！"
    Stale,      // the edited card changed or is gone since it was opened: said so; nothing written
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
// A changed card is read again inside the transaction: when its row differs
// from `opened`, or it is gone, or (for a changed limit, which moves it) its
// statement row's available credit differs, the save says so and writes
// nothing. Database failures throw DbError with nothing written.
SaveResult saveCard(Context& ctx, CardForm& form);

enum class DeleteResult {
    Deleted,    // removed; "删除成功！" was shown
    Cancelled,  // the user said Cancel
    Stale,      // the card row changed since it was opened: said so; nothing removed
    Gone,       // already removed elsewhere: said so; nothing removed
};

// Asks "确认删除此信用卡？" (OK/Cancel, "删除确认"); on OK, when the card row is
// still as `opened`, removes the card and every row of its statement,
// spending, repayments and instalments in one transaction and tells "删除成功！".
DeleteResult deleteCard(Context& ctx, const StoredCard& opened);

// The expiry as the editor's two boxes show it: "2012/5" → "2012", "5".
struct Expiry {
    QString year;
    QString month;
};
Expiry splitExpiry(const QString& stored);

}  // namespace cards
