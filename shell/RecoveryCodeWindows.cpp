/*
 * Builds two modal dialogs around a ledger's recovery code: one shows a given code read-only with
 * a copy button, the other takes a typed one. Both use the same enlarged fixed-width font and
 * wrapping labels, and name their code box txtRecoveryCode. `ask` builds the input window, runs it
 * to its end and hands back the text only when it was accepted.
 */
#include "RecoveryCodeWindows.h"
#include "WindowNames.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont codeFont(const QWidget* widget)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Scaled from the widget's own font so the code stays in proportion to the text around it: a
    // 9-point font gives 11.7 points.
    font.setPointSizeF(widget->font().pointSizeF() * 1.3);
    return font;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

RecoveryCodeWindow::RecoveryCodeWindow(const QString& code, QWidget* parent) : QDialog(parent)
{
    setObjectName(window::kRecoveryCode);
    setWindowTitle(QStringLiteral("恢复码"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(
        QStringLiteral("数据文件已用它自己的钥匙加密。下面是这把钥匙的恢复码：在另一台电脑上打开数据文件或备份，"
                       "或者钥匙环丢失时，输入它就能打开账本。"),
        this));
    auto* shown = new QLineEdit(code, this);
    shown->setObjectName(QStringLiteral("txtRecoveryCode"));
    shown->setReadOnly(true);
    shown->setAccessibleName(QStringLiteral("恢复码"));
    shown->setFont(codeFont(this));
    // The box is as wide as this code in its own font plus 24 pixels, so the whole code shows
    // without scrolling. This must follow setFont, since the metrics read the box's font.
    shown->setMinimumWidth(QFontMetrics(shown->font()).horizontalAdvance(code) + 24);
    layout->addWidget(shown);
    layout->addWidget(wrappedLabel(QStringLiteral("请把它抄下来或打印出来，放在安全的地方。"
                                                  "拿到它和数据文件的人能读出整个账本，请不要把它和数据文件放在一起。"),
                                   this));

    auto* buttons = new QDialogButtonBox(this);
    auto* copy = buttons->addButton(QStringLiteral("复制(&C)"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("cmdCopy"));
    // Enter always closes, also after the code was copied with a click.
    copy->setAutoDefault(false);
    auto* done = buttons->addButton(QStringLiteral("我已记下"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("cmdOK"));
    done->setDefault(true);
    layout->addWidget(buttons);
    // The lambda holds its own copy of `code`, so the clipboard gets the code given to the window,
    // whatever is selected in the box.
    connect(copy, &QPushButton::clicked, this, [code] { QGuiApplication::clipboard()->setText(code); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // With the whole code selected and focused, Ctrl+C copies it at once. Enter still reaches the
    // default button.
    shown->selectAll();
    shown->setFocus();
}

RecoveryInputWindow::RecoveryInputWindow(const QString& ledgerPath, const QString& problem, QWidget* parent)
    : QDialog(parent), m_code(new QLineEdit(this))
{
    setObjectName(window::kRecoveryInput);
    setWindowTitle(QStringLiteral("输入恢复码"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedLabel(QStringLiteral("这台电脑上没有数据文件“%1”的钥匙：它可能来自另一台电脑，"
                                                  "或者钥匙环被重置过。请输入这个账本的恢复码。")
                                       .arg(QDir::toNativeSeparators(ledgerPath)),
                                   this));
    auto* label = new QLabel(QStringLiteral("恢复码(&R):"), this);
    label->setBuddy(m_code);
    m_code->setObjectName(QStringLiteral("txtRecoveryCode"));
    m_code->setAccessibleName(QStringLiteral("恢复码"));
    m_code->setFont(codeFont(this));
    // With no code known yet, the width is that of 69 'W's in the code font plus 24 pixels.
    m_code->setMinimumWidth(QFontMetrics(m_code->font()).horizontalAdvance(QString(69, QLatin1Char('W'))) + 24);
    layout->addWidget(label);
    layout->addWidget(m_code);
    // An empty `problem`, as on the first asking, adds no red line.
    if (!problem.isEmpty()) {
        auto* why = wrappedLabel(problem, this);
        why->setObjectName(QStringLiteral("lblProblem"));
        why->setStyleSheet(QStringLiteral("color: #b00000"));
        layout->addWidget(why);
    }
    layout->addWidget(wrappedLabel(QStringLiteral("没有恢复码时请按“取消”：数据文件保持原样，不会被修改。"), this));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_code->setFocus();
}

QString RecoveryInputWindow::typed() const
{
    return m_code->text();
}

std::optional<QString> RecoveryInputWindow::ask(const QString& ledgerPath, const QString& problem, QWidget* parent)
{
    RecoveryInputWindow window(ledgerPath, problem, parent);
    // Cancel, Esc and closing the window all give nullopt. Accepting an empty box gives an empty
    // string, not nullopt, and the text is returned untrimmed.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.typed();
}
