/*
 * Imports a statement file in three steps. importFile reads the file on a worker thread behind a
 * progress dialog. It then settles which columns hold what: the headings' own columns, the ones
 * remembered for this layout, or the user's choice in ColumnMappingDialog. Last it opens an
 * ImportPreview sub-window. The preview's ImportPreviewModel holds the plan from planImport and
 * the user's ticks, keyed by source line, so the ticks survive a new plan when the file's card
 * changes or the ledger is refreshed. A static flag stops a second import from starting while a
 * read's own event loop runs.
 */
#include "ImportWindows.h"

#include "Keyboard.h"
#include "MainWindow.h"
#include "OperationError.h"
#include "Platform.h"
#include "SaveDialog.h"
#include "Style.h"
#include "WindowNames.h"
#include "cards/CardLookup.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "values/Dates.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <memory>

namespace reports {

using import::findColumns;
using import::ImportOutcome;
using import::importPlan;
using import::planImport;
using import::PlannedRow;
using import::ReadError;
using import::readStatementFile;
using import::rememberColumns;
using import::rememberedColumns;
using import::RowKind;

namespace {

const QString kTitle = QStringLiteral("导入账单");
const QString kFilter = QStringLiteral("账单文件 (*.csv *.txt *.xlsx *.ofx *.qfx);;所有文件 (*)");
// A read shorter than this shows no progress dialog at all.
constexpr int kProgressDelayMs = 400;
// How many rows the mapping step offers as the heading row.
constexpr int kHeadingChoices = 30;

// Rows the plan leaves out, or rows with a warning, can never be ticked. setPlan, flags and,
// through flags, setData all rest on this test.
bool canImport(const PlannedRow& row)
{
    return row.kind != RowKind::Left && row.warning.isEmpty();
}

// Left, and any value the switch does not name, fall through to the text for a row that is not
// imported.
QString kindText(RowKind kind)
{
    switch (kind) {
    case RowKind::Spending:
        return QStringLiteral("消费");
    case RowKind::Repayment:
        return QStringLiteral("还款");
    case RowKind::Left:
        break;
    }
    return QStringLiteral("不导入");
}

// A note wins over the duplicate mark, and a warning is added after either one, joined by a
// full-width semicolon. For example, a duplicate with warning W reads "已记录；W".
QString noteText(const PlannedRow& row)
{
    // What the plan says of the row: why it is left out ("收入", "转账或充值"…)
    // or that it is already recorded; then what is wrong with it.
    QStringList notes;
    if (!row.note.isEmpty())
        notes << row.note;
    else if (row.duplicate)
        notes << QStringLiteral("已记录");
    if (!row.warning.isEmpty())
        notes << row.warning;
    return notes.join(QStringLiteral("；"));
}

// The fields of the mapping step, in the order they are asked for. The
// text fields fill ColumnMap::text in this order.
struct Field {
    const char* label;
    // Each field is a pointer to the int member of ColumnMap that holds the field's column index.
    int ColumnMap::*column;  // null: a text column
};
// The two text fields stand last; the first one chosen goes to text[0], the next to text[1].
constexpr Field kFields[] = {
    {"交易日期：", &ColumnMap::date},
    {"入账日期：", &ColumnMap::postingDate},
    {"金额：", &ColumnMap::amount},
    {"收入金额：", &ColumnMap::income},
    {"支出金额：", &ColumnMap::expense},
    {"收/支：", &ColumnMap::direction},
    {"卡号：", &ColumnMap::card},
    {"摘要：", nullptr},
    {"备注：", nullptr},
};

// Drops a trailing full-width colon (U+FF1A), so that the accessible name is just the label's
// words.
QString spoken(const QString& label)
{
    QString words = label;
    if (words.endsWith(QChar(0xFF1A)))
        words.chop(1);
    return words;
}

}  // namespace

// ---------------------------------------------------------------------------
// The preview's rows

ImportPreviewModel::ImportPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

// Reapplies the user's earlier choices, keyed by line. A remembered tick is kept only while the
// row can still be imported, a row that cannot be imported is always unticked, and any other row
// keeps the tick the plan gave it.
void ImportPreviewModel::setPlan(Plan plan)
{
    beginResetModel();
    m_plan = std::move(plan);
    for (PlannedRow& row : m_plan.rows) {
        const auto chosen = m_chosen.find(row.line);
        if (chosen != m_chosen.end() && canImport(row))
            row.ticked = chosen->second;
        else if (!canImport(row))
            row.ticked = false;
    }
    endResetModel();
    // Emitted after the reset so that the counts and the import button follow the new plan.
    emit ticksChanged();
}

int ImportPreviewModel::tickedRows() const
{
    return static_cast<int>(
        std::count_if(m_plan.rows.begin(), m_plan.rows.end(), [](const auto& row) { return row.ticked; }));
}

// A flat table: no index has children.
int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_plan.rows.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlannedRow& row = m_plan.rows[static_cast<std::size_t>(index.row())];
    // The check box lives only in the line column.
    if (role == Qt::CheckStateRole && index.column() == Line)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole) {
        const bool number = index.column() == Line || index.column() == Amount;
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // What will not be written is grey.
    if (role == Qt::ForegroundRole && !row.ticked)
        return QColor(Qt::darkGray);
    // A tooltip repeats the cell's text, so a cut-off summary or note can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case Line:
        return row.line;
    case Date:
        return row.date.isValid() ? dates::shortDate(row.date) : QString();
    case Amount:
        return row.amount.toString();
    case Kind:
        return kindText(row.kind);
    case Card:
        return row.card;
    case Text:
        return row.text;
    case Note:
        return noteText(row);
    default:
        return {};
    }
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The headings follow the column enum's order, and the array is sized by ColumnCount.
    static const char* const headings[ColumnCount] = {"行", "日期", "金额", "类型", "卡", "摘要", "提示"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromUtf8(headings[section]);
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // A row can be ticked only while canImport holds; setData checks this flag instead of testing
    // the row again.
    if (index.isValid() && index.column() == Line && index.row() < rowCount()
        && canImport(m_plan.rows[static_cast<std::size_t>(index.row())]))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Refuses any role but the check state, and any cell that is not a checkable line cell. The
    // flags test also rejects an invalid index.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    PlannedRow& row = m_plan.rows[static_cast<std::size_t>(index.row())];
    row.ticked = value.value<Qt::CheckState>() == Qt::Checked;
    // Remembered by source line so that setPlan can restore the tick after a new plan.
    m_chosen[row.line] = row.ticked;
    // The whole row is reported changed, because the grey foreground depends on the tick.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    emit ticksChanged();
    return true;
}

// ---------------------------------------------------------------------------
// The preview window

ImportPreview::ImportPreview(MainWindow& main, SourceTable table, const ColumnMap& columns, QWidget* parent)
    : QWidget(parent), m_main(main), m_table(std::move(table)), m_columns(columns), m_model(this)
{
    setWindowTitle(kTitle + QStringLiteral(" - ") + m_table.fileName);
    setAccessibleName(windowTitle());

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblCounts"));

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("grdImport"));
    m_view->setAccessibleName(QStringLiteral("账单中的行"));
    m_view->setModel(&m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    // A line of text a row, as in the lists, so that a long bill reads as one.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next widget in setKeyboardOrder instead of walking its cells.
    m_view->setTabKeyNavigation(false);

    auto* cardLabel = new QLabel(QStringLiteral("整个文件的卡："), this);
    m_fileCard = new QComboBox(this);
    m_fileCard->setObjectName(QStringLiteral("cboFileCard"));
    m_fileCard->setAccessibleName(spoken(cardLabel->text()));
    cardLabel->setBuddy(m_fileCard);
    // Filled before currentIndexChanged is connected, so the first fill plans nothing; the
    // constructor plans once itself.
    fillCards();

    m_import = style::button(this, QStringLiteral("cmdImport"), QStringLiteral("导入(&I)"));
    m_cancel = style::button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cardLabel);
    bottom->addWidget(m_fileCard, 1);
    bottom->addStretch(1);
    bottom->addWidget(m_import);
    bottom->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_counts);
    layout->addWidget(m_view, 1);
    layout->addLayout(bottom);

    connect(&m_model, &ImportPreviewModel::ticksChanged, this, &ImportPreview::showCounts);
    // Choosing another card for the whole file plans the rows again, and the ticks the user set
    // are carried over by line.
    connect(m_fileCard, &QComboBox::currentIndexChanged, this, &ImportPreview::replan);
    connect(m_import, &QPushButton::clicked, this, &ImportPreview::importTicked);
    connect(m_cancel, &QPushButton::clicked, this, [this] { style::closeWindow(this); });
    connect(&m_main, &MainWindow::refreshRequested, this, &ImportPreview::refresh);
    replan();
    // Sized after the first plan, so the columns fit the rows that plan holds.
    m_view->resizeColumnsToContents();
    setKeyboardOrder();
}

void ImportPreview::fillCards()
{
    // The card chosen stays chosen while it exists.
    const QString chosen = m_fileCard->currentData().toString();
    // Clearing and refilling would otherwise fire currentIndexChanged and replan halfway; refresh
    // replans once after the fill.
    const QSignalBlocker quiet(m_fileCard);
    m_fileCard->clear();
    // This item has no data, so currentData gives an empty number and replan plans without a file
    // card.
    m_fileCard->addItem(QStringLiteral("（不指定）"));
    for (const CardEntry& card : cardEntries(m_main.ctx().db))
        m_fileCard->addItem(card.entry, card.number);
    // When the chosen card no longer exists, findData gives -1 and the choice falls back to 不指定.
    m_fileCard->setCurrentIndex(std::max(0, m_fileCard->findData(chosen)));
}

void ImportPreview::refresh()
{
    try {
        fillCards();
    } catch (const std::exception& e) {
        reportOperationError(m_main.ctx().prompter, e);
        // When the cards cannot be read, no new plan is made, and the preview keeps the plan it
        // had.
        return;
    }
    replan();
}

void ImportPreview::replan()
{
    std::optional<std::int64_t> fileCard;
    Db& db = m_main.ctx().db;
    try {
        if (const QString number = m_fileCard->currentData().toString(); !number.isEmpty()) {
            // A number whose card has since gone leaves fileCard empty, as if no card were chosen.
            if (const std::optional<Card> card = loadCard(db, number))
                fileCard = card->id;
        }
        m_model.setPlan(planImport(db, m_table, m_columns, fileCard));
    } catch (const std::exception& e) {
        // On a failure the model keeps its previous plan and ticks.
        reportOperationError(m_main.ctx().prompter, e);
    }
}

void ImportPreview::showCounts()
{
    const Plan& plan = m_model.plan();
    const auto count = [&plan](auto test) {
        return static_cast<int>(std::count_if(plan.rows.begin(), plan.rows.end(), test));
    };
    const int duplicates = count([](const PlannedRow& row) { return row.duplicate; });
    const int warned = count([](const PlannedRow& row) { return !row.warning.isEmpty(); });
    // For example, 40 rows with 30 ticked, 8 duplicates and 2 warnings read "共 40 行，勾选 30 行，已记录 8
    // 行，有提示 2 行。".
    m_counts->setText(QStringLiteral("共 %1 行，勾选 %2 行，已记录 %3 行，有提示 %4 行。")
                          .arg(plan.rows.size())
                          .arg(m_model.tickedRows())
                          .arg(duplicates)
                          .arg(warned));
    // Nothing ticked, nothing to import.
    m_import->setEnabled(m_model.tickedRows() > 0);
}

void ImportPreview::importTicked()
{
    Context& ctx = m_main.ctx();
    ImportOutcome outcome;
    try {
        outcome = importPlan(ctx, m_model.plan());
    } catch (const std::exception& e) {
        reportOperationError(ctx.prompter, e);
        return;
    }
    if (!outcome.written) {
        // A refusal leaves the preview open with its ticks, so the user can change them and try
        // again.
        ctx.prompter.tell(outcome.refusal, kTitle);
        return;
    }
    // This window is done: it does not plan its rows again as the others
    // read the ledger anew.
    disconnect(&m_main, &MainWindow::refreshRequested, this, nullptr);
    m_main.ledgerChanged();
    // The count told is the spendings and the repayments written together.
    ctx.prompter.tell(QStringLiteral("已导入 %1 笔。").arg(outcome.spendings + outcome.repayments), kTitle);
    style::closeWindow(this);
}

void ImportPreview::setKeyboardOrder()
{
    keyboard::setTabOrder({m_view, m_fileCard, m_import, m_cancel});
}

// ---------------------------------------------------------------------------
// The mapping step

ColumnMappingDialog::ColumnMappingDialog(const SourceTable& table, QWidget* parent) : QDialog(parent), m_table(table)
{
    setObjectName(window::kImportColumns);
    setWindowTitle(QStringLiteral("选择账单的列"));
    setAccessibleName(windowTitle());
    auto* intro = new QLabel(
        QStringLiteral("没有认出“%1”的列。请选择标题所在的行，以及日期和金额所在的列：").arg(table.fileName), this);
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    auto* rowLabel = new QLabel(QStringLiteral("标题行："), this);
    m_headingRow = new QSpinBox(this);
    m_headingRow->setObjectName(QStringLiteral("spnHeadingRow"));
    // At most kHeadingChoices rows are offered, and at least row 1 even for an empty table: 12
    // rows give 1 to 12, 100 rows give 1 to 30.
    const int choices = std::min(static_cast<int>(table.rows.size()), kHeadingChoices);
    m_headingRow->setRange(1, std::max(1, choices));
    m_headingRow->setAccessibleName(spoken(rowLabel->text()));
    rowLabel->setBuddy(m_headingRow);
    form->addRow(rowLabel, m_headingRow);
    int index = 0;
    for (const Field& field : kFields) {
        auto* label = new QLabel(QString::fromUtf8(field.label), this);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cboField(%1)").arg(index++));
        box->setAccessibleName(spoken(label->text()));
        label->setBuddy(box);
        form->addRow(label, box);
        m_fields.push_back(box);
        // OK stays enabled only while the chosen columns are usable.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { m_ok->setEnabled(columns().usable()); });
    }
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // What the headings did settle is offered first.
    const ColumnMap found = findColumns(table);
    // found.headingRow counts from 0 and the spin box counts from 1. A heading row beyond the
    // offered choices keeps the box at 1.
    if (found.headingRow >= 0 && found.headingRow < choices)
        m_headingRow->setValue(found.headingRow + 1);
    // The boxes need their items before the columns found can be selected in them.
    fillColumns();
    for (std::size_t f = 0, text = 0; f < std::size(kFields); ++f) {
        // Text fields take found.text in order; once it runs out they get -1, which selects 无.
        const int column =
            kFields[f].column ? found.*kFields[f].column : (text < found.text.size() ? found.text[text++] : -1);
        // -1 matches the 无 item, and any column not offered falls back to index 0, which is also
        // 无.
        m_fields[f]->setCurrentIndex(std::max(0, m_fields[f]->findData(column)));
    }
    // Connected only after setup, so setting the heading row above did not fill the boxes a second
    // time.
    connect(m_headingRow, &QSpinBox::valueChanged, this, &ColumnMappingDialog::fillColumns);
    m_ok->setEnabled(columns().usable());
}

void ColumnMappingDialog::fillColumns()
{
    const int row = m_headingRow->value() - 1;
    // A heading row beyond the table gives no cells, so each box offers only 无.
    const QStringList cells =
        row < static_cast<int>(m_table.rows.size()) ? m_table.rows[static_cast<std::size_t>(row)].cells : QStringList();
    for (QComboBox* box : m_fields) {
        const QSignalBlocker quiet(box);
        // The column chosen is kept by index when the heading row changes. If box had column 3 and
        // the new row has 2 cells, it falls back to 无.
        const int kept = box->currentData().isValid() ? box->currentData().toInt() : -1;
        box->clear();
        box->addItem(QStringLiteral("（无）"), -1);
        for (int c = 0; c < cells.size(); ++c)
            box->addItem(QStringLiteral("第 %1 列：%2").arg(c + 1).arg(cells[c]), c);
        box->setCurrentIndex(std::max(0, box->findData(kept)));
    }
    m_ok->setEnabled(columns().usable());
}

ColumnMap ColumnMappingDialog::columns() const
{
    ColumnMap map;
    map.headingRow = m_headingRow->value() - 1;
    for (std::size_t f = 0; f < std::size(kFields); ++f) {
        // A box without data counts as -1. Text columns are added only when chosen, so text holds
        // the chosen ones in field order.
        const int column = m_fields[f]->currentData().isValid() ? m_fields[f]->currentData().toInt() : -1;
        if (kFields[f].column)
            map.*kFields[f].column = column;
        else if (column >= 0)
            map.text.push_back(column);
    }
    return map;
}

// ---------------------------------------------------------------------------
// Reading, and the command

ReadResult readWithProgress(QWidget* parent, const QString& path, bool& cancelled)
{
    // The reader runs in a thread of its own: it touches neither the ledger
    // nor a widget, and however long one step of it takes (unpacking a large
    // workbook tells no progress until it is done) the window keeps
    // answering and 取消 is heard. The progress dialog polls what it told.
    struct Shared {
        // Written by the reader's thread and read by the poll timer and the cancel handler on this
        // one, hence atomics.
        std::atomic<std::int64_t> done{0};
        std::atomic<std::int64_t> total{0};
        std::atomic<bool> stop{false};
        // result is written only by the worker, and read here only after wait has returned.
        ReadResult result = ReadError{};
    };
    // Shared so that the state lives as long as both the thread's lambda and this function need
    // it.
    auto shared = std::make_shared<Shared>();
    std::unique_ptr<QThread> thread(QThread::create([shared, path] {
        try {
            // The callback's false return asks the reader to stop once 取消 was pressed.
            shared->result = readStatementFile(path, [&shared = *shared](std::int64_t done, std::int64_t total) {
                shared.done = done;
                shared.total = total;
                return !shared.stop.load();
            });
        } catch (const std::exception& e) {
            // Nothing may leave the thread; what failed is told as a file not read.
            shared->result = ReadError{
                QStringLiteral("无法导入“%1”：%2").arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(e.what()))};
        }
    }));

    // The dialog counts in thousandths of the total, whatever units the reader reports.
    constexpr int kSteps = 1000;
    QProgressDialog dialog(QStringLiteral("正在读取“%1”…").arg(QFileInfo(path).fileName()), QStringLiteral("取消"), 0,
                           kSteps, parent);
    dialog.setObjectName(window::kImportProgress);
    dialog.setWindowTitle(kTitle);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(kProgressDelayMs);
    // Reaching the maximum neither closes nor resets the dialog; only the thread's end ends the
    // wait.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QEventLoop loop;
    // The thread's finished signal crosses threads and is queued, so it is delivered when loop
    // runs even if the thread ends first.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // Cancelling only raises stop; the loop goes on until the reader returns.
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, [&shared = *shared] { shared.stop = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, &shared = *shared] {
        const std::int64_t total = shared.total;
        // While the total is unknown (0) the bar is left where it is. Done 250 of 1000 gives 250
        // steps; the min keeps a done above the total at the maximum.
        if (total > 0)
            dialog.setValue(static_cast<int>(std::min<std::int64_t>(kSteps, shared.done * kSteps / total)));
    });
    thread->start();
    poll.start(50);
    loop.exec();
    // Waits until the thread has fully ended before its result is taken.
    thread->wait();
    // A read that completes in spite of 取消 is used as read; only a failed read after a cancel
    // counts as cancelled.
    cancelled = shared->stop.load() && std::holds_alternative<ReadError>(shared->result);
    return std::move(shared->result);
}

namespace {

// The columns to read the table by: the headings' own, else the ones the
// user chose for this layout before, else the user's choice now (remembered).
std::optional<ColumnMap> columnsFor(QWidget* parent, const SourceTable& table)
{
    const ColumnMap found = findColumns(table);
    // Headings that settle the columns are taken without asking the user.
    if (found.usable())
        return found;
    // A remembered mapping is used only while it is still usable for this table.
    if (std::optional<ColumnMap> remembered = rememberedColumns(table); remembered && remembered->usable())
        return remembered;
    ColumnMappingDialog dialog(table, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const ColumnMap chosen = dialog.columns();
    // Only a mapping the user accepted is remembered for the table's layout.
    rememberColumns(table, chosen);
    return chosen;
}

void importFile(MainWindow& main)
{
    // One import at a time: the read lets the window answer meanwhile.
    static bool busy = false;
    if (busy)
        return;
    busy = true;
    // The deleter clears busy on every return path below.
    const std::unique_ptr<bool, void (*)(bool*)> done(&busy, [](bool* flag) { *flag = false; });

    main.catchUp();
    Context& ctx = main.ctx();
    const QString path = askOpenFileName(&main, kTitle, main.platform().folders().exports, kFilter);
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    bool cancelled = false;
    ReadResult read = readWithProgress(&main, path, cancelled);
    if (auto* error = std::get_if<ReadError>(&read)) {
        // A cancelled read ends silently; any other failure is told.
        if (!cancelled)
            ctx.prompter.tell(error->message, kTitle);
        return;
    }
    SourceTable& table = std::get<SourceTable>(read);
    const std::optional<ColumnMap> columns = columnsFor(&main, table);
    if (!columns)
        return;
    // One preview at a time: a new file replaces the one shown.
    if (QWidget* open = main.findWindow(window::kImportPreview))
        style::closeWindow(open);
    main.registerWindow(window::kImportPreview,
                        [table = std::move(table), map = *columns](MainWindow& w) mutable -> QWidget* {
                            return new ImportPreview(w, std::move(table), map);
                        });
    QWidget* preview = main.openWindow(window::kImportPreview);
    // The preview takes the whole inner area: its rows are what the user reads.
    if (auto* sub = preview ? qobject_cast<QMdiSubWindow*>(preview->parentWidget()) : nullptr) {
        sub->move(0, 0);
        sub->resize(main.mdiArea()->viewport()->size());
    }
}

}  // namespace

void registerImport(MainWindow& main)
{
    main.registerCommand(command::kImportStatement, [&main] { importFile(main); });
}

}  // namespace reports
