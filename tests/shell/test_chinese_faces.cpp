// Chinese text is drawn in its Simplified forms whatever the desktop's
// language: on an English or Japanese desktop fontconfig would otherwise pick
// the Japanese face of the CJK fonts (窗 and the full-width colon differ).
// The test binaries start on a Chinese desktop; tests/CMakeLists.txt runs
// these tests once more with LANG en_US.UTF-8, ja_JP.UTF-8 and zh_CN.UTF-8
// (PAYDOVE_TEST_LOCALE).

#include "ProgramStart.h"
#include "Style.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

// The faces that draw `text` in `font`, one per run of glyphs.
QStringList facesDrawing(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    const auto runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs)
        faces << run.rawFont().familyName();
    return faces;
}

bool isSimplifiedChineseFace(const QString& family)
{
    return family.contains(QLatin1String("CJK SC"), Qt::CaseInsensitive);
}

class ChineseFaces : public ::testing::Test {
protected:
    // The programs set the application font; the other tests of this binary
    // keep the one they started with.
    ChineseFaces() { installTranslations(*qApp); }
    ~ChineseFaces() override { QApplication::setFont(m_saved); }

private:
    QFont m_saved = QApplication::font();
};

}  // namespace

TEST_F(ChineseFaces, EveryFontTheWindowsUseDrawsSimplifiedForms)
{
    QFont bold;  // a widget's own font, from the application font
    bold.setBold(true);
    const struct {
        const char* name;
        QFont font;
    } fonts[] = {
        {"the application font (menus, status bar, message boxes)", QApplication::font()},
        {"a widget's bold font", bold},
        {"宋体, as the windows ask for it", style::songti(9)},
        {"宋体 bold", style::songti(10.5, true)},
        {"隶书, as the windows ask for it", style::lishu(15)},
    };
    const std::string lang = qEnvironmentVariable("LANG", QStringLiteral("(unset)")).toStdString();
    for (const auto& c : fonts) {
        SCOPED_TRACE(std::string(c.name) + ", LANG=" + lang);
        EXPECT_TRUE(isSimplifiedChineseFace(QFontInfo(c.font).family())) << QFontInfo(c.font).family().toStdString();
        // The status bar's text: Chinese, a full-width colon, digits.
        const QStringList faces = facesDrawing(QStringLiteral("窗口：信用卡 2024"), c.font);
        ASSERT_FALSE(faces.isEmpty());
        for (const QString& face : faces)
            EXPECT_TRUE(isSimplifiedChineseFace(face)) << faces.join(QStringLiteral(", ")).toStdString();
    }
}
