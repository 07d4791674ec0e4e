/*
 * Finds the grid named MSFlexGrid1 in the given window, asks where to write it, and turns it into
 * CSV or workbook bytes that cards::writePrivateFile stores. Both formats read every cell through
 * the grid's textMatrix, headings included. The file's ending decides the format, and the filter
 * only fills in a missing ending. Each outcome (no list, cancelled, failed, written) ends with one
 * message through the prompter, except a cancel, which is silent.
 */
#include "ListExport.h"

#include "FlexGrid.h"
#include "ListWindow.h"
#include "MainWindow.h"
#include "Platform.h"
#include "SaveDialog.h"
#include "WindowNames.h"
#include "cards/ExportOps.h"
#include "reports/Csv.h"
#include "reports/Xlsx.h"
#include "seams/Context.h"
#include "seams/Prompter.h"

#include <QDir>
#include <QFileInfo>

namespace reports {

namespace {

const QString kTitle = QStringLiteral("导出当前列表");
const QString kCsvFilter = QStringLiteral("CSV 文件 (*.csv)");
const QString kXlsxFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");

// The file's bytes in the form its name asks for: a workbook for .xlsx, CSV
// for any other name. Empty with `failure` set when no workbook could be made.
QByteArray exportBytes(QWidget& window, const FlexGrid& grid, const QString& path, QString& failure)
{
    // The final path's ending decides, not the filter: "a.xlsx" typed under the CSV filter still
    // gives a workbook, and "a.txt" under the Excel filter gives CSV.
    if (QFileInfo(path).suffix().compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        return gridCsv(grid);
    // A window that is not a ListWindow has no column kinds, so every column is passed without a
    // kind.
    const auto* list = qobject_cast<ListWindow*>(&window);
    XlsxResult book = gridXlsx(grid, list ? list->columnKinds() : std::vector<ColumnKind>{}, window.windowTitle());
    // The result holds either the error text or the workbook bytes, so exactly one of the two
    // branches applies.
    if (auto* error = std::get_if<QString>(&book)) {
        failure = *error;
        return {};
    }
    return std::get<QByteArray>(std::move(book));
}

}  // namespace

QByteArray gridCsv(const FlexGrid& grid)
{
    return csvText(grid.rows(), grid.cols(), [&grid](int r, int c) { return grid.textMatrix(r, c); });
}

XlsxResult gridXlsx(const FlexGrid& grid, const std::vector<ColumnKind>& kinds, const QString& sheetName)
{
    return xlsxWorkbook(
        sheetName, grid.rows(), grid.cols(), [&grid](int r, int c) { return grid.textMatrix(r, c); }, kinds);
}

ListExportResult exportList(Context& ctx, QWidget* window, const QString& folder)
{
    auto* grid = window ? window->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
    if (!grid) {
        ctx.prompter.tell(QStringLiteral("请先打开一个列表窗口，再导出当前列表！"), QStringLiteral("提示"));
        return ListExportResult::NoList;
    }
    // A caption that is empty or not a plain file name falls back to "列表" as the suggested name.
    QString name = window->windowTitle().trimmed();
    if (name.isEmpty() || !cards::isPlainFileName(name, true))
        name = QStringLiteral("列表");
    // The suggestion always ends in .csv: caption "信用卡" in folder F gives F/信用卡.csv.
    const QString suggested = QDir(folder).filePath(name + QStringLiteral(".csv"));
    QString chosenFilter = kCsvFilter;
    const QString typed = askSaveFileName(
        window, kTitle, suggested, kCsvFilter + QStringLiteral(";;") + kXlsxFilter + QStringLiteral(";;所有文件 (*)"),
        &chosenFilter);
    // Only a name without an ending takes the chosen filter's: "账单" under the Excel filter becomes
    // "账单.xlsx". An empty answer stays empty, so the cancel test below still sees it.
    const QString path =
        withSuffix(typed, chosenFilter == kXlsxFilter ? QStringLiteral("xlsx") : QStringLiteral("csv"));
    if (path.isEmpty())
        return ListExportResult::Cancelled;
    QString failure;
    const QByteArray bytes = exportBytes(*window, *grid, path, failure);
    // Writing is tried only when the bytes were made. writePrivateFile gives a message only when
    // it fails.
    if (failure.isEmpty()) {
        if (const std::optional<QString> written = cards::writePrivateFile(path, bytes))
            failure = *written;
    }
    if (!failure.isEmpty()) {
        ctx.prompter.tell(QStringLiteral("导出失败，文件“") + QDir::toNativeSeparators(path)
                          + QStringLiteral("”没有保存：\n") + failure);
        return ListExportResult::Failed;
    }
    ctx.prompter.tell(QStringLiteral("列表已导出到“") + QDir::toNativeSeparators(path) + QStringLiteral("”。"));
    return ListExportResult::Written;
}

void registerListExport(MainWindow& main)
{
    main.registerCommand(command::kExportList, [&main] {
        // What another program wrote since the lists were read goes into the file too.
        main.catchUp();
        // activeChild may be null or hold no grid; exportList then reports NoList.
        exportList(main.ctx(), main.activeChild(), main.platform().folders().exports);
    });
}

}  // namespace reports
