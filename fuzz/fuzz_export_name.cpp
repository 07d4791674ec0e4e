// The export file-name check: a name it lets through, with ".txt" added, is a
// file directly inside the export folder, under both the Linux and the
// Windows rules.

#include "FuzzInput.h"
#include "cards/ExportOps.h"

#include <QDir>
#include <QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString name = fuzzText(data, size).trimmed();
    static const QString folder = QStringLiteral("/home/user/exports");
    for (const bool windows : {false, true}) {
        if (!cards::isPlainFileName(name, windows))
            continue;
        FUZZ_CHECK(!name.contains(u'/') && !name.contains(u'\\'));
        FUZZ_CHECK(name != QLatin1String(".") && name != QLatin1String(".."));
        for (const QChar ch : name)
            FUZZ_CHECK(ch.category() != QChar::Other_Control);
        const QString path = cards::exportFilePath(folder, name);
        FUZZ_CHECK(QFileInfo(path).absolutePath() == folder);
        FUZZ_CHECK(QFileInfo(path).fileName() == name + QStringLiteral(".txt"));
        if (windows) {
            for (const QChar ch : QStringView(u"<>:\"|?*"))
                FUZZ_CHECK(!name.contains(ch));
        }
    }
    return 0;
}
