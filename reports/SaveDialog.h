#pragma once
// The one way the reports ask for the name of a file to write. The desktop's
// save dialog by default; tests put in an asker that names the file.

#include <QString>
#include <functional>

class QWidget;

namespace reports {

// Gives the chosen path, or the empty text when the user cancelled.
using SaveFileAsker =
    std::function<QString(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter)>;

QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter);

// Replaces the asker; an empty one brings the desktop's dialog back.
void setSaveFileAsker(SaveFileAsker asker);

// `path` with `suffix` ("csv") added when it has none of its own.
QString withSuffix(const QString& path, const QString& suffix);

}  // namespace reports
