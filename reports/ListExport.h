#pragma once
// "导出当前列表…": the grid of the active list window, as it stands (rows a
// toolbar filter took out are not in it), written to a CSV file or an Excel
// workbook, as the name the user gives ends.

#include "lists/ListColumn.h"
#include "reports/Xlsx.h"

#include <QByteArray>
#include <QString>
#include <vector>

class FlexGrid;
class MainWindow;
struct Context;
class QWidget;

namespace reports {

// The whole grid, the headings first: UTF-8 with a byte order mark, lines
// ending in CR LF.
QByteArray gridCsv(const FlexGrid& grid);

// The whole grid as a workbook of one sheet, each column written as `kinds`
// says (the list's columns; a column without one is text).
XlsxResult gridXlsx(const FlexGrid& grid, const std::vector<ColumnKind>& kinds, const QString& sheetName);

enum class ListExportResult { Written, NoList, Cancelled, Failed };

// Asks for the file name (through askSaveFileName, starting in `folder` with
// the window's caption as the name) and writes the grid of `window`,
// readable by its owner only: a workbook when the name ends in .xlsx (or has
// no ending and the Excel filter was chosen), CSV otherwise. Every outcome is told through the prompter.
ListExportResult exportList(Context& ctx, QWidget* window, const QString& folder);

// The menu's command: exportList with the main window's active child.
void registerListExport(MainWindow& main);

}  // namespace reports
