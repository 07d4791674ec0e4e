/*
 * Builds the text-export window: a name box preset to a default name, a ".TXT" label, two buttons
 * and a read-only hint naming the export folder, all placed in twips. The window watches the name
 * box through its own event filter, so a click clears the preset name. The export button passes
 * the platform's export folder and the typed name to exportCards. The window closes only when that
 * returns Written, and a DbError is reported while the window stays open. Registration places it
 * as a top-level window.
 */
#include "Export.h"
#include "OperationError.h"

#include "ErrorReport.h"
#include "Keyboard.h"
#include "MainWindow.h"
#include "Platform.h"
#include "Register.h"
#include "Style.h"
#include "Twips.h"
#include "WindowNames.h"
#include "cards/ExportOps.h"
#include "seams/Context.h"
#include "store/Db.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace cards {

namespace {

// Shown in the name box at first and compared in eventFilter: once the text differs from it,
// clicks no longer clear the box.
const QString kDefaultFileName = QStringLiteral("MIVRA");

}  // namespace

ExportWindow::ExportWindow(MainWindow& main, QWidget* parent) : QWidget(parent), m_main(main)
{
    setObjectName(window::kCardExport);
    setWindowTitle(QStringLiteral("导出到文本文件"));
    setAccessibleName(windowTitle());
    setFont(style::songti(9));
    style::resizeTwips(this, 6570, 3105);
    // The size worked out from twips is fixed, so the window cannot be resized.
    setFixedSize(size());
    move(twipsToPixels(2000, this), twipsToPixels(2000, this));

    auto* label1 = new QLabel(QStringLiteral("请输入您所要导出的文件名："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_name = new QLineEdit(kDefaultFileName, this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setFrame(false);
    m_name->setAlignment(Qt::AlignRight);
    label1->setBuddy(m_name);
    m_name->setAccessibleName(QStringLiteral("请输入您所要导出的文件名"));
    // Typing replaces the proposed name, as a click into the box does.
    m_name->selectAll();
    // The name box has no border of its own, only a line under it.
    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::NoFrame);
    line1->setAutoFillBackground(true);
    QPalette linePalette = line1->palette();
    // The line's background takes the window's text colour, so the one-pixel frame draws as a
    // solid rule under the borderless box.
    linePalette.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    line1->setPalette(linePalette);
    auto* label2 = new QLabel(QStringLiteral(".TXT"), this);
    label2->setObjectName(QStringLiteral("Label2"));

    QPushButton* close = style::button(this, QStringLiteral("Command2"), QStringLiteral("关闭窗口"));
    QPushButton* exportButton = style::button(this, QStringLiteral("Command1"), QStringLiteral("导出到文本文件"));

    // The hint's text comes from exportHint with the same export folder that exportNow later
    // writes to.
    auto* hint = new QPlainTextEdit(exportHint(main.platform().folders().exports), this);
    hint->setObjectName(QStringLiteral("Text2"));
    hint->setAccessibleName(QStringLiteral("导出说明"));
    hint->setFrameShape(QFrame::NoFrame);
    hint->setReadOnly(true);
    hint->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hint->setLineWrapMode(QPlainTextEdit::NoWrap);
    hint->document()->setDocumentMargin(0);
    // Without focus the read-only hint stays out of the Tab order that setKeyboardOrder sets.
    hint->setFocusPolicy(Qt::NoFocus);

    style::placeTwips(label1, 840, 600, 2415, 255);
    style::placeTwips(m_name, 3240, 570, 1440, 230);
    // From 3240,840 to 4680,840: one pixel high.
    line1->setGeometry(twipsToPixels(3240, this), twipsToPixels(840, this), twipsToPixels(1440, this), 1);
    style::placeTwips(label2, 4680, 570, 735, 255);
    style::placeTwips(close, 1200, 1440, 2055, 495);
    style::placeTwips(exportButton, 3720, 1440, 2055, 495);
    // Two lines of hint; one line's height would hide the folder's line.
    style::placeTwips(hint, 600, 2280, 5415, 510);

    // Without this filter eventFilter never sees the name box's mouse presses.
    m_name->installEventFilter(this);
    connect(exportButton, &QPushButton::clicked, this, &ExportWindow::exportNow);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Called last because setKeyboardOrder finds the buttons by object name; before they were
    // created, findChild would return null.
    setKeyboardOrder();
}

void ExportWindow::setKeyboardOrder()
{
    // The name, then the buttons as they stand: 关闭窗口 left of 导出到文本文件.
    keyboard::setTabOrder({m_name, findChild<QPushButton*>(QStringLiteral("Command2")),
                           findChild<QPushButton*>(QStringLiteral("Command1"))});
    keyboard::focusFirst(this);
}

bool ExportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click into the name box clears the proposed name, and only that one.
    if (watched == m_name && event->type() == QEvent::MouseButtonPress && m_name->text() == kDefaultFileName)
        m_name->clear();
    // The base filter returns false, so the press still reaches the box and places the cursor
    // after the clear.
    return QWidget::eventFilter(watched, event);
}

void ExportWindow::exportNow()
{
    Context& ctx = m_main.ctx();
    try {
        // Any result but Written leaves the window open with the typed name kept.
        if (exportCards(ctx, m_main.platform().folders().exports, m_name->text()) == ExportResult::Written)
            close();
    } catch (const DbError& e) {
        reportOperationError(ctx.prompter, e);
    }
}

void registerExportWindow(MainWindow& main)
{
    // TopLevel gives the export window a frame of its own, apart from the main window's child
    // area.
    main.registerWindow(
        window::kCardExport, [](MainWindow& m) -> QWidget* { return new ExportWindow(m); },
        MainWindow::Placement::TopLevel);
}

}  // namespace cards
