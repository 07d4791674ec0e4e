#include "ProgramStart.h"

#include "values/Locale.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// Simplified Chinese glyph forms (fonts-noto-cjk), whatever the desktop's language.
const QString kChineseFace = QStringLiteral("Noto Sans CJK SC");
}  // namespace

void installTranslations(QApplication& app)
{
    // The windows ask for 宋体 and 隶书 by name. Where those Windows fonts are
    // missing, use a CJK face for the whole text, so that Latin letters and
    // Chinese characters come from one font and the texts measure as drawn.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("SimSun"), kChineseFace});
    QFont::insertSubstitutions(QStringLiteral("隶书"), {QStringLiteral("LiSu"), kChineseFace});

    // Every other text (menus, the status bar, message boxes) is in the
    // desktop's font, and where that has no Chinese characters fontconfig
    // picks a CJK face by the desktop's language: Japanese glyph forms on an
    // English or Japanese desktop. The Simplified Chinese face comes first
    // instead, at the desktop's size; the desktop's own family stays behind
    // it for the characters that face lacks.
    QFont font = QApplication::font();
    const QString desktopFamily = font.family();
    if (desktopFamily != kChineseFace) {
        font.setFamilies({kChineseFace, desktopFamily});
        QApplication::setFont(font);
    }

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
