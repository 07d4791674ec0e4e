/*
 * Routes every file-name question through a replaceable asker kept in a function-local static, and
 * falls back to QFileDialog while that asker is empty.
 */
#include "SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace reports {

namespace {
// Built empty on first use, so the default dialog is used until a test sets an asker.
SaveFileAsker& saveAsker()
{
    static SaveFileAsker current;
    return current;
}

OpenFileAsker& openAsker()
{
    static OpenFileAsker current;
    return current;
}
}  // namespace

QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter,
                        QString* selectedFilter)
{
    if (saveAsker())
        return saveAsker()(parent, title, suggestedPath, filter, selectedFilter);
    return QFileDialog::getSaveFileName(parent, title, suggestedPath, filter, selectedFilter);
}

void setSaveFileAsker(SaveFileAsker replacement)
{
    saveAsker() = std::move(replacement);
}

QString withSuffix(const QString& path, const QString& suffix)
{
    // "a" with "csv" gives "a.csv", while "a.txt" stays as it is. An empty path stays empty, so a
    // cancel is never turned into ".csv".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

QString askOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    if (openAsker())
        return openAsker()(parent, title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

void setOpenFileAsker(OpenFileAsker replacement)
{
    openAsker() = std::move(replacement);
}

}  // namespace reports
