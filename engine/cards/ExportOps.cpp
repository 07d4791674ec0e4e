#include "cards/ExportOps.h"

#include "cards/CardOps.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Db.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace cards {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kHintTitle = QStringLiteral("提示");

// The sixteen names of the heading, separated by the full-width comma.
const QString kHeading =
    QStringLiteral("编号，卡片名称，卡号，发卡银行，卡片组织，CVV，持卡人，人民币额度，有效期，帐单日，最后还款日，"
                   "是否关联自动还款，自动还款卡号，是否独立额度，共享卡号，备注");

constexpr int kCardColumns = 16;
constexpr int kCvvColumn = 5;
constexpr int kLimitColumn = 7;

}  // namespace

QString buildExportText(Db& db)
{
    Statement st =
        db.prepare(R"(SELECT "编号", "卡名称", "卡号", "发卡行", "卡组织", "CVV", "持卡人", "人民币额度", )"
                   R"("有效期", "帐单日", "最后还款日", "是否关联自动还款", "自动还款卡号", "是否独立帐单", )"
                   R"("帐单卡", "备注" FROM card ORDER BY "编号")");
    QString text;
    bool any = false;
    while (st.next()) {
        if (!any) {
            text = kHeading + kCrLf;
            any = true;
        }
        for (int c = 0; c < kCardColumns; ++c) {
            if (c == kLimitColumn && !st.isNull(c))
                text += st.money(c).toString();
            else if (c == kCvvColumn)
                text += cvvShown(st.text(c));
            else
                text += st.text(c);
            // Every value but the last (备注) is followed by an ASCII comma;
            // a group text of 帐单卡 brings commas of its own.
            if (c + 1 < kCardColumns)
                text += QLatin1Char(',');
        }
        text += kCrLf;
    }
    return any ? text : QStringLiteral("无");
}

QByteArray encodeExportText(const QString& text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

bool isPlainFileName(const QString& name, bool windowsRules)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar ch : name) {
        if (ch == u'/' || ch == u'\\' || ch.category() == QChar::Other_Control)
            return false;
        if (windowsRules && QStringView(u"<>:\"|?*").contains(ch))
            return false;
    }
    if (windowsRules) {
        // Windows takes these for devices whatever extension follows: CON.txt is the console.
        const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
        static const QStringList devices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                            QStringLiteral("NUL")};
        if (devices.contains(base))
            return false;
        if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))
            && base[3] >= u'1' && base[3] <= u'9')
            return false;
    }
    return true;
}

QString exportFilePath(const QString& folder, const QString& name)
{
    return QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
}

QString exportHint(const QString& folder)
{
    QString shown = QDir::toNativeSeparators(folder);
    QString plain = folder;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The root of drive C has always been written with a full-width colon here.
    if (plain.compare(QLatin1String("C:/"), Qt::CaseInsensitive) == 0
        || plain.compare(QLatin1String("C:"), Qt::CaseInsensitive) == 0)
        shown = QStringLiteral("C：\\");
    return QStringLiteral("此功能可以将您的卡片资料以文本文件的形式") + kCrLf + QStringLiteral("保存在“") + shown
           + QStringLiteral("”下");
}

std::optional<QString> writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QFileInfo target(path);
    // A temporary file beside the target is created readable by its owner
    // only (no other user can open it even while it is still empty), filled,
    // and then renamed over the target in one step. A failure leaves an older
    // export of that name as it was.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    if (!temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return temp.errorString();
    if (temp.write(bytes) != bytes.size() || !temp.flush())
        return temp.errorString();
#ifdef Q_OS_UNIX
    // On the disk before the rename, so that a crash cannot leave an empty file
    // in place of the old one.
    if (::fsync(temp.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#endif
    temp.close();
    std::error_code error;
    std::filesystem::rename(QFileInfo(temp.fileName()).filesystemFilePath(), target.filesystemFilePath(), error);
    if (error)
        return QString::fromLocal8Bit(error.message());
    // The file has its final name now; the temporary name is gone.
    temp.setAutoRemove(false);
    return std::nullopt;
}

ExportResult exportCards(Context& ctx, const QString& folder, const QString& typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        ctx.prompter.tell(QStringLiteral("请输入文件名！"), kHintTitle);
        return ExportResult::Stopped;
    }
    if (!isPlainFileName(name)) {
        ctx.prompter.tell(QStringLiteral("文件名无效：请只输入文件名，不要含有路径分隔符（/ 或 \\）或其他特殊字符！"),
                          kHintTitle);
        return ExportResult::Stopped;
    }
    if (ctx.prompter.ask(QStringLiteral("为了避免泄露您的个人资料，导出资料后的文件是否能妥善保存？"), kHintTitle,
                         Buttons::YesNo)
        != Answer::Yes)
        return ExportResult::Stopped;
    if (ctx.prompter.ask(QStringLiteral("为了避免泄露您的个人资料，请确认是否导出？"), kHintTitle, Buttons::OkCancel)
        != Answer::Ok)
        return ExportResult::Stopped;

    const QString text = buildExportText(ctx.db);
    const QString path = exportFilePath(folder, name);
    if (const std::optional<QString> failure = writePrivateFile(path, encodeExportText(text))) {
        ctx.prompter.tell(QStringLiteral("导出失败，文件“") + QDir::toNativeSeparators(path)
                          + QStringLiteral("”没有保存：\n") + *failure);
        return ExportResult::Failed;
    }
    ctx.prompter.tell(QStringLiteral("导出资料完成！"));
    return ExportResult::Written;
}

}  // namespace cards
