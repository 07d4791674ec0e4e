#include "EditorWindow.h"

#include "ListWindow.h"
#include "Style.h"

#include <QCloseEvent>

EditorWindow::EditorWindow(MainWindow& main, const QString& name, const QString& caption, const QString& listName,
                           int widthTwips, int heightTwips, QWidget* parent)
    : QWidget(parent), m_main(main), m_listName(listName)
{
    setObjectName(name);
    setWindowTitle(caption);
    setAccessibleName(caption);
    setFont(style::songti(9));
    style::setBackground(this, style::paleYellow());
    style::resizeTwips(this, widthTwips, heightTwips);
    setFixedSize(size());
    setWindowFlag(Qt::FramelessWindowHint);
    ListWindow::editorOpened(m_main, m_listName);
}

void EditorWindow::closeEditor()
{
    style::closeWindow(this);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_closed)
        return;
    m_closed = true;
    ListWindow::editorClosed(m_main, m_listName);
}
