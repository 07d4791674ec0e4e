#include "ProgramStart.h"

#include "Locale.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installTranslations(QApplication& app)
{
    // The windows ask for 宋体 and 隶书 by name. Where those Windows fonts are
    // missing, use a CJK face for the whole text, so that Latin letters and
    // Chinese characters come from one font and the texts measure as drawn.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {QStringLiteral("LiSu"), QStringLiteral("Noto Sans CJK SC")});

    // Every widget that formats a date or a number (a date picker's calendar,
    // a spin box) does it as on a Chinese desktop, whatever the desktop's locale.
    const QLocale chinese = chinaLocale();
    QLocale::setDefault(chinese);

    auto* translator = new QTranslator(&app);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}
