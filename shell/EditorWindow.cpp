#include "EditorWindow.h"

#include "ListWindow.h"
#include "Style.h"

#include <QCloseEvent>
#include <QLabel>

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

void EditorWindow::addReadOnlyNote(const QString& text, int left, int top, int width, int height)
{
    m_readOnlyNote = new QLabel(text, this);
    m_readOnlyNote->setObjectName(QStringLiteral("readOnlyNote"));
    m_readOnlyNote->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    style::placeTwips(m_readOnlyNote, left, top, width, height);
    m_readOnlyNote->hide();
}

void EditorWindow::showReadOnlyNote(bool shown)
{
    if (!m_readOnlyNote)
        return;
    m_readOnlyNote->setVisible(shown);
    setAccessibleDescription(shown ? m_readOnlyNote->text() : QString());
}
