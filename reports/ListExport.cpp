#include "ListExport.h"

#include "Context.h"
#include "Csv.h"
#include "ExportOps.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Prompter.h"
#include "SaveDialog.h"

#include <QDir>

namespace reports {

namespace {

const QString kCommand = QStringLiteral("mnuFile导出当前列表");
const QString kTitle = QStringLiteral("导出当前列表");

}  // namespace

QByteArray gridCsv(const FlexGrid& grid)
{
    return csvText(grid.rows(), grid.cols(), [&grid](int r, int c) { return grid.textMatrix(r, c); });
}

ListExportResult exportList(Context& ctx, QWidget* window, const QString& folder)
{
    auto* grid = window ? window->findChild<FlexGrid*>(QStringLiteral("MSFlexGrid1")) : nullptr;
    if (!grid) {
        ctx.prompter.tell(QStringLiteral("请先打开一个列表窗口，再导出当前列表！"), QStringLiteral("提示"));
        return ListExportResult::NoList;
    }
    QString name = window->windowTitle().trimmed();
    if (name.isEmpty() || !cards::isPlainFileName(name, true))
        name = QStringLiteral("列表");
    const QString suggested = QDir(folder).filePath(name + QStringLiteral(".csv"));
    const QString path =
        withSuffix(askSaveFileName(window, kTitle, suggested, QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)")),
                   QStringLiteral("csv"));
    if (path.isEmpty())
        return ListExportResult::Cancelled;
    if (const std::optional<QString> failure = cards::writePrivateFile(path, gridCsv(*grid))) {
        ctx.prompter.tell(QStringLiteral("导出失败，文件“") + QDir::toNativeSeparators(path)
                          + QStringLiteral("”没有保存：\n") + *failure);
        return ListExportResult::Failed;
    }
    ctx.prompter.tell(QStringLiteral("列表已导出到“") + QDir::toNativeSeparators(path) + QStringLiteral("”。"));
    return ListExportResult::Written;
}

void registerListExport(MainWindow& main)
{
    main.registerCommand(kCommand, [&main] {
        // What another program wrote since the lists were read goes into the file too.
        main.catchUp();
        exportList(main.ctx(), main.activeChild(), main.platform().folders().exports);
    });
}

}  // namespace reports
