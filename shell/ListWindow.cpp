#include "ListWindow.h"

#include "FlexGrid.h"
#include "MainWindow.h"
#include "Style.h"
#include "Twips.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

ListWindow::ListWindow(MainWindow& main, const QString& name, const QString& caption, const QString& gridName,
                       QWidget* parent)
    : QWidget(parent), m_main(main), m_grid(new FlexGrid(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFont(style::songti(9));
    style::setBackground(this, style::paleYellow());
    setWindowFlag(Qt::FramelessWindowHint);
    m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
    m_grid->setAccessibleName(gridName);

    move(0, 0);
    resize(main.mdiArea()->viewport()->size());
    main.mdiArea()->viewport()->installEventFilter(this);
}

void ListWindow::setColumns(std::span<const Column> columns)
{
    m_grid->setFixedCols(0);
    m_grid->setFixedRows(0);
    m_grid->setCols(static_cast<int>(columns.size()));
    m_grid->setRows(1);
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        m_grid->setColWidth(c, columns[static_cast<std::size_t>(c)].width);
        m_grid->setTextMatrix(0, c, QString::fromUtf8(columns[static_cast<std::size_t>(c)].heading));
    }
}

void ListWindow::closeWindow()
{
    style::closeWindow(this);
}

void ListWindow::setEditor(const QString& editorName)
{
    m_editorName = editorName;
    // The list covers the whole area: brought forward while its editor is
    // open, it would hide the editor. The area raises the list only after it
    // says so; the editor is brought back once that is done.
    connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (m_editorOpen && sub && sub->widget() == this)
            QTimer::singleShot(0, this, [this] {
                if (m_editorOpen && m_main.findWindow(m_editorName))
                    showEditor();
            });
    });
    // Built anew while its editor is open (the toolbar reloaded the list):
    // the list stays disabled until that editor closes.
    if (m_main.findWindow(m_editorName))
        setEditorOpen(true);
}

QWidget* ListWindow::showEditor()
{
    QWidget* editor = m_main.openWindow(m_editorName);
    // Activating a window that is already active does not raise it.
    if (editor && editor->parentWidget())
        editor->parentWidget()->raise();
    return editor;
}

void ListWindow::setEditorOpen(bool open)
{
    m_editorOpen = open;
    setEnabled(!open);
}

void ListWindow::editorOpened(MainWindow& main, const QString& listName)
{
    if (auto* list = qobject_cast<ListWindow*>(main.findWindow(listName)))
        list->setEditorOpen(true);
}

void ListWindow::editorClosed(MainWindow& main, const QString& listName)
{
    if (auto* list = qobject_cast<ListWindow*>(main.findWindow(listName)))
        list->setEditorOpen(false);
    QPointer<MainWindow> guard(&main);
    QTimer::singleShot(0, &main, [guard, listName] {
        if (guard && guard->isVisible() && guard->findWindow(listName))
            guard->reloadWindow(listName);
    });
}

QPushButton* ListWindow::addButton(const QString& name, const QString& caption, int left, int width)
{
    QPushButton* b = style::button(this, name, caption);
    m_bottom.push_back({b, left, width});
    placeControls();
    return b;
}

QLabel* ListWindow::addHint(const QString& text, int left)
{
    auto* hint = new QLabel(text, this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_bottom.push_back({hint, left, 0});
    placeControls();
    return hint;
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == m_main.mdiArea()->viewport())
        fitToInnerArea();
    return QWidget::eventFilter(watched, event);
}

void ListWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void ListWindow::fitToInnerArea()
{
    const QSize inner = m_main.mdiArea()->viewport()->size();
    // Sizing the frame sizes the list inside it.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->setGeometry(QRect(QPoint(0, 0), inner));
    else
        resize(inner);
}

void ListWindow::placeControls()
{
    const int innerWidth = pixelsToTwips(width(), this);
    const int innerHeight = pixelsToTwips(height(), this);
    const int bottomTop = std::max(0, innerHeight - 50 - kButtonHeight);
    for (const BottomItem& item : m_bottom)
        style::placeTwips(item.widget, item.left, bottomTop, item.width, kButtonHeight);
    style::placeTwips(m_grid, 0, 0, std::max(innerWidth - 20, 300), std::max(innerHeight - kButtonHeight - 200, 300));
}
