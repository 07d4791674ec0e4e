#pragma once
// "导出当前列表…": the grid of the active list window, as it stands (rows a
// toolbar filter took out are not in it), written to a CSV file that
// spreadsheet programs open.

#include <QByteArray>
#include <QString>

class FlexGrid;
class MainWindow;
struct Context;
class QWidget;

namespace reports {

// The whole grid, the headings first: UTF-8 with a byte order mark, lines
// ending in CR LF.
QByteArray gridCsv(const FlexGrid& grid);

enum class ListExportResult { Written, NoList, Cancelled, Failed };

// Asks for the file name (through askSaveFileName, starting in `folder` with
// the window's caption as the name) and writes the grid of `window`,
// readable by its owner only. Every outcome is told through the prompter.
ListExportResult exportList(Context& ctx, QWidget* window, const QString& folder);

// The menu's command: exportList with the main window's active child.
void registerListExport(MainWindow& main);

}  // namespace reports
