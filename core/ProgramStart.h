#pragma once
// What both programs do first.

#include <QString>
#include <memory>

class QApplication;
class Db;
class Prompter;

// Qt's own Chinese texts for standard buttons and dialogs (确定, 取消, 是, 否),
// and the Chinese (China) locale as every widget's default.
void installTranslations(QApplication& app);

// Opens mivra.dat in `folder` with the key from the settings store. When the
// file cannot be used the user is told why (the file stays as it was) and
// nothing is returned.
std::unique_ptr<Db> openProgramDatabase(const QString& folder, Prompter& prompter);
