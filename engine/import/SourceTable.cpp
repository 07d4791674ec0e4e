// Reading a statement file: its kind told by its content (a zip, an OLE2
// compound document, an OFX header), then by its name's ending, then the
// reader of that kind. The size is checked before anything is read.

#include "import/SourceTable.h"
#include "import/ReaderSupport.h"

#include <QFile>
#include <QFileInfo>

namespace import {
namespace detail {

ReadError refusal(const QString& fileName, const QString& reason)
{
    return ReadError{QStringLiteral("无法导入“%1”：%2。").arg(fileName, reason)};
}

ReadError cancelled(const QString& fileName)
{
    return ReadError{QStringLiteral("已取消导入“%1”。").arg(fileName)};
}

QString tooManyRows()
{
    return QStringLiteral("行数太多（超过 %1 行）").arg(kMaxRows);
}

QString tooManyColumns()
{
    return QStringLiteral("列数太多（超过 %1 列）").arg(kMaxColumns);
}

QString emptyFile()
{
    return QStringLiteral("文件是空的");
}

QString tooLarge()
{
    return QStringLiteral("文件太大（超过 %1 MB），不像是一份账单").arg(kMaxFileBytes / (1024 * 1024));
}

bool isOle2(const QByteArray& bytes)
{
    return bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
}

bool isZip(const QByteArray& bytes)
{
    // A local file header, or the end record of an archive without entries.
    return bytes.startsWith(QByteArrayLiteral("PK\x03\x04")) || bytes.startsWith(QByteArrayLiteral("PK\x05\x06"));
}

bool looksLikeOfx(const QByteArray& bytes)
{
    // OFX 1 starts with its SGML header ("OFXHEADER:100"), OFX 2 with an XML
    // declaration and <?OFX …?>; some banks leave the header out and start
    // with <OFX> itself. Only the start of the file is looked at, so a CSV
    // that mentions "<OFX>" in a remark far down stays a CSV.
    QByteArray head = bytes.left(1024).toUpper();
    if (head.startsWith("\xEF\xBB\xBF"))
        head.remove(0, 3);
    head = head.trimmed();
    return head.startsWith("OFXHEADER") || head.contains("<?OFX") || head.startsWith("<OFX>");
}

namespace {

// An encrypted .xlsx is an OLE2 document too, holding the workbook in a
// stream of this name (its directory keeps names in UTF-16LE).
bool isEncryptedWorkbook(const QByteArray& bytes)
{
    static const QByteArray name = QByteArray::fromRawData("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
    return bytes.contains(name);
}

}  // namespace
}  // namespace detail

ReadResult readStatementFile(const QString& path, const Progress& progress)
{
    using namespace detail;
    const QFileInfo info(path);
    const QString fileName = info.fileName();
    if (!info.exists())
        return refusal(fileName, QStringLiteral("找不到这个文件"));
    if (!info.isFile())
        return refusal(fileName, QStringLiteral("这不是一个文件"));
    if (info.size() == 0)
        return refusal(fileName, emptyFile());
    if (info.size() > kMaxFileBytes)
        return refusal(fileName, tooLarge());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(fileName, QStringLiteral("无法读取这个文件（%1）").arg(file.errorString()));
    // The file may have grown since it was measured: never read past the limit.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return refusal(fileName, QStringLiteral("无法读取这个文件（%1）").arg(file.errorString()));
    file.close();
    if (bytes.isEmpty())
        return refusal(fileName, emptyFile());
    if (bytes.size() > kMaxFileBytes)
        return refusal(fileName, tooLarge());

    const QString suffix = info.suffix().toLower();
    if (isOle2(bytes)) {
        if (suffix == QLatin1String("xlsx") && isEncryptedWorkbook(bytes))
            return refusal(fileName, QStringLiteral("这个 Excel 文件设有密码，请在 Excel 中去掉密码后再导入"));
        return refusal(fileName,
                       QStringLiteral("这是旧版 Excel 文件（.xls），请在 Excel 中另存为 .xlsx 或 CSV 后再导入"));
    }
    if (isZip(bytes))
        return readWorkbook(bytes, fileName, progress);
    if (looksLikeOfx(bytes) || suffix == QLatin1String("ofx") || suffix == QLatin1String("qfx"))
        return readOfx(path, bytes, fileName, progress);
    if (suffix == QLatin1String("xlsx"))
        return refusal(fileName, QStringLiteral("Excel 文件已损坏或不完整"));
    // Anything else is read as text: many banks' ".xls" downloads are text
    // with tabs, and the text reader refuses what is not text at all.
    return readText(bytes, fileName, progress);
}

}  // namespace import
