/*
 * Puts a chosen backup copy back into the open ledger. `restoreCopy` asks the user, restores the
 * copy and says how it went. RestoreWindow lists the copies once, when it is built.
 * `restoreChosen` maps the current list row to the same index in `m_copies`, restores that copy,
 * rereads the auto-update setting into the shared Context, and tells the main window that the
 * ledger changed.
 */
#include "RestoreWindow.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "MainWindow.h"
#include "Style.h"
#include "WindowNames.h"
#include "seams/Clock.h"
#include "seams/Context.h"
#include "seams/Prompter.h"
#include "store/Database.h"
#include "store/Db.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("恢复备份");
}

bool restoreCopy(Context& ctx, const QByteArray& key, const backup::Copy& copy)
{
    const QString question = QStringLiteral("用这份备份替换现在的数据吗？\n%1\n\n现在的数据文件会先另存为一份备份，"
                                            "需要时可以再恢复回来。")
                                 .arg(backup::describe(copy));
    // Any answer but Yes leaves the data as it is and returns false.
    if (ctx.prompter.ask(question, kTitle, Buttons::YesNo) != Answer::Yes)
        return false;
    try {
        // Only BackupError is caught here; any other exception reaches the caller.
        backup::restore(ctx.db, key, copy.path, ctx.clock.now());
    } catch (const backup::BackupError& e) {
        // What the check found can run to many lines: behind the message,
        // so that the box fits the screen.
        ctx.prompter.tellWithDetails(e.message(), e.details());
        return false;
    }
    ctx.prompter.tell(QStringLiteral("备份已恢复。"), kTitle);
    return true;
}

RestoreWindow::RestoreWindow(MainWindow& main, QByteArray key, QWidget* parent)
    : QWidget(parent), m_main(main), m_key(std::move(key))
{
    setObjectName(window::kRestore);
    setWindowTitle(kTitle);
    setAccessibleName(kTitle);
    setWindowModality(Qt::ApplicationModal);
    setFont(style::songti(9));
    style::resizeTwips(this, 6600, 4200);

    const QString dataFile = main.ctx().db.path();
    // Read once: the rows below are added in this vector's order, and restoreChosen relies on row
    // i being m_copies[i].
    m_copies = backup::list(dataFile, main.ctx().clock.today());

    auto* label = new QLabel(QStringLiteral("备份文件夹：%1\n选择要恢复的备份（最新的在上面）：")
                                 .arg(QDir::toNativeSeparators(backup::folderFor(dataFile))),
                             this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // Named by the label's line that asks for the choice; the folder is told after it.
    m_list->setAccessibleName(QStringLiteral("选择要恢复的备份（最新的在上面）"));
    // The description is the label's first line, the folder; section(0, 0) takes the text before
    // the first newline.
    m_list->setAccessibleDescription(label->text().section(QLatin1Char('\n'), 0, 0));
    label->setBuddy(m_list);
    for (const backup::Copy& copy : m_copies)
        m_list->addItem(backup::describe(copy));
    // The hint row is not a copy. The button is disabled below, and restoreChosen's bounds check
    // would refuse row 0 anyway.
    if (m_copies.empty())
        m_list->addItem(QStringLiteral("还没有备份。程序每天第一次保存修改后会自动备份。"));
    else if (!m_copies.front().ahead)
        m_list->setCurrentRow(0);  // the newest real copy; one dated ahead is never chosen for the user

    m_restore = style::button(this, QStringLiteral("Command1"), QStringLiteral("恢复"));
    m_restore->setEnabled(!m_copies.empty());
    QPushButton* close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭窗口"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_restore, &QPushButton::clicked, this, &RestoreWindow::restoreChosen);
    // Double-click or Enter on a row goes through the same enabled check, so activating the hint
    // row with no copies restores nothing.
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (m_restore->isEnabled())
            restoreChosen();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void RestoreWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc closes it, as it would a dialog.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RestoreWindow::restoreChosen()
{
    const int row = m_list->currentRow();
    // Covers no selection (-1) and the hint row when the list has no copies.
    if (row < 0 || row >= static_cast<int>(m_copies.size()))
        return;
    Context& ctx = m_main.ctx();
    if (!restoreCopy(ctx, m_key, m_copies[static_cast<std::size_t>(row)]))
        return;
    try {
        // The restored file may carry a different auto-update value. A failure to read it is only
        // reported: the restore stands, and the window still refreshes and closes.
        ctx.autoUpdate = readPwdRow(ctx.db).autoUpdate;
    } catch (const DbError& e) {
        reportOperationError(ctx.prompter, e);
    }
    // Every open window and the toolbar show the restored file, in place. An
    // open editor keeps what the user typed.
    m_main.ledgerChanged();
    close();
}
