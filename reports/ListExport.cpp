#include "ListExport.h"

#include "Context.h"
#include "ExportOps.h"
#include "FlexGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Prompter.h"
#include "SaveDialog.h"

#include <QDir>
#include <QRegularExpression>

namespace reports {

namespace {

const QString kCommand = QStringLiteral("mnuFile导出当前列表");
const QString kTitle = QStringLiteral("导出当前列表");

// A number as the lists show it: digits with an optional sign, group
// separators between groups of three and a decimal part.
bool isShownNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d{1,3}(,\d{3})+|\d+)(\.\d+)?$)"));
    return number.match(text).hasMatch();
}

}  // namespace

QString csvField(const QString& cell)
{
    QString field = cell;
    if (isShownNumber(field)) {
        field.remove(QLatin1Char(','));
        if (field.startsWith(QLatin1Char('+')))
            field.remove(0, 1);
        return field;
    }
    if (!field.isEmpty() && QStringView(u"=+-@\t\r").contains(field.front()))
        field.prepend(QLatin1Char('\''));
    if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
        || field.contains(QLatin1Char('\r'))) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        field = QLatin1Char('"') + field + QLatin1Char('"');
    }
    return field;
}

QByteArray gridCsv(const FlexGrid& grid)
{
    QString text;
    for (int r = 0; r < grid.rows(); ++r) {
        for (int c = 0; c < grid.cols(); ++c) {
            if (c > 0)
                text += QLatin1Char(',');
            text += csvField(grid.textMatrix(r, c));
        }
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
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
    const QString path = withSuffix(
        askSaveFileName(window, kTitle, suggested, QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)")),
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
        exportList(main.ctx(), main.activeChild(), main.platform().folders().exports);
    });
}

}  // namespace reports
