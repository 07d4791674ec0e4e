#pragma once
// The one way the reports ask for the name of a file to write or to read.
// The desktop's dialogs by default; tests put in askers that name the file.

#include <QString>
#include <functional>

class QWidget;

namespace reports {

// Gives the chosen path, or the empty text when the user cancelled. Where
// `selectedFilter` is given, it holds the filter shown first and receives the
// one the user chose (a name typed without an ending takes the chosen one's).
using SaveFileAsker = std::function<QString(QWidget* parent, const QString& title, const QString& suggestedPath,
                                            const QString& filter, QString* selectedFilter)>;

QString askSaveFileName(QWidget* parent, const QString& title, const QString& suggestedPath, const QString& filter,
                        QString* selectedFilter = nullptr);

// Replaces the asker; an empty one brings the desktop's dialog back.
void setSaveFileAsker(SaveFileAsker asker);

// `path` with `suffix` ("csv") added when it has none of its own.
QString withSuffix(const QString& path, const QString& suffix);

// The same for a file to read: the chosen path, or the empty text.
using OpenFileAsker =
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filter)>;

QString askOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

void setOpenFileAsker(OpenFileAsker asker);

}  // namespace reports
