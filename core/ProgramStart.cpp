#include "ProgramStart.h"

#include "Database.h"
#include "Prompter.h"
#include "Settings.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installTranslations(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

std::unique_ptr<Db> openProgramDatabase(const QString& folder, Prompter& prompter)
{
    try {
        return OpenDatabase(folder, settings::databaseKey());
    } catch (const OpenError& e) {
        prompter.tell(e.message());
    }
    return nullptr;
}
