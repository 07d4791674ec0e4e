#pragma once
// 文件 → 导入账单…: a bank's or a wallet's statement file read into the
// ledger. The file is chosen (askOpenFileName), read in a thread of its own
// behind a progress dialog with 取消, its columns found by their headings or
// picked by the user in a small mapping dialog (remembered per heading
// layout), and shown row by row in the preview frmImport, where the user
// ticks what is written. Nothing is written before 导入; then the ticked rows
// go in as one transaction and one undo step (import::importPlan), and every
// open window reads the ledger again.

#include "import/StatementImport.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>
#include <map>
#include <optional>

class MainWindow;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace reports {

// The import's own names, used here without their namespace (a line that
// begins with "import" reads to the formatter as a module import).
using import::ColumnMap;
using import::Plan;
using import::ReadResult;
using import::SourceTable;

// The preview's rows: a tick in the first column (行, the file's line),
// then 日期, 金额, 类型, 卡, 摘要, 提示. Only rows that can be written take a
// tick; a duplicate is unticked until the user ticks it.
class ImportPreviewModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Line, Date, Amount, Kind, Card, Text, Note, ColumnCount };

    explicit ImportPreviewModel(QObject* parent = nullptr);

    // Shows `plan`; the ticks the user changed before (by line) are kept
    // where the row can still be written.
    void setPlan(Plan plan);
    const Plan& plan() const { return m_plan; }
    int tickedRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void ticksChanged();

private:
    Plan m_plan;
    std::map<int, bool> m_chosen;  // the user's own ticks, by line
};

// The preview window frmImport, caption "导入账单 - NAME".
class ImportPreview final : public QWidget {
    Q_OBJECT
public:
    ImportPreview(MainWindow& main, SourceTable table, const ColumnMap& columns, QWidget* parent = nullptr);

    ImportPreviewModel& model() { return m_model; }

private:
    // The cards of the box "整个文件的卡：".
    void fillCards();
    // The ledger changed (here or in another program): the cards and what
    // looks already recorded are read again.
    void refresh();
    // Plans the rows again: another card for the whole file, or the ledger changed.
    void replan();
    void showCounts();
    void importTicked();
    void setKeyboardOrder();

    MainWindow& m_main;
    SourceTable m_table;
    ColumnMap m_columns;
    ImportPreviewModel m_model;
    QLabel* m_counts;
    QTableView* m_view;
    QComboBox* m_fileCard;
    QPushButton* m_import;
    QPushButton* m_cancel;
};

// The mapping step: which row holds the headings and which column holds
// each field, for a file whose headings name no known columns.
class ColumnMappingDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ColumnMappingDialog(const SourceTable& table, QWidget* parent = nullptr);

    // The choice as it stands.
    ColumnMap columns() const;

private:
    void fillColumns();

    const SourceTable& m_table;
    QSpinBox* m_headingRow;
    std::vector<QComboBox*> m_fields;
    QPushButton* m_ok;
};

// Reads the file in a thread of its own; a progress dialog with 取消 shows
// when the read takes longer than a moment. Cancelled reads give the
// reader's ReadError; `cancelled` tells them apart from failures.
ReadResult readWithProgress(QWidget* parent, const QString& path, bool& cancelled);

// The menu's command: choose, read, map, preview.
void registerImport(MainWindow& main);

}  // namespace reports
