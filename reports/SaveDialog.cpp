#include "SaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace reports {

namespace {
SaveFileAsker& asker()
{
    static SaveFileAsker current;
    return current;
}
}  // namespace

QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter)
{
    if (asker())
        return asker()(parent, title, suggestedPath, filter);
    return QFileDialog::getSaveFileName(parent, title, suggestedPath, filter);
}

void setSaveFileAsker(SaveFileAsker replacement)
{
    asker() = std::move(replacement);
}

QString withSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

}  // namespace reports
