/*
 * Builds the shared frame of every list editor: a fixed-size borderless window whose constructor
 * disables its list through ListWindow::editorOpened and whose first close event enables it again
 * through editorClosed. Box text lengths are set on each show, after the subclass has built its
 * controls. A subclass may add a hidden read-only note with addReadOnlyNote and later show it, and
 * may grey its boxes with setReadOnlyLook.
 */
#include "EditorWindow.h"

#include "ListWindow.h"
#include "Style.h"
#include "TextLimits.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

// Shared by both box types; only the Base colour is changed, taken from the style's standard
// palette (the Disabled group when read only, Active otherwise), so turning read only off brings
// back the normal colour.
template <typename Box>
void readOnlyLook(Box* box, bool readOnly)
{
    box->setReadOnly(readOnly);
    QPalette palette = box->palette();
    const QPalette defaults = box->style()->standardPalette();
    palette.setColor(QPalette::Base, defaults.color(readOnly ? QPalette::Disabled : QPalette::Active, QPalette::Base));
    box->setPalette(palette);
}

}  // namespace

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
    // Fixing the size just reached from twips keeps the editor from being resized.
    setFixedSize(size());
    setWindowFlag(Qt::FramelessWindowHint);
    ListWindow::editorOpened(m_main, m_listName);
}

void EditorWindow::closeEditor()
{
    style::closeWindow(this);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    limitTextLengths(*this);
    QWidget::showEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The guard makes editorClosed run at most once, however many close events arrive.
    if (m_closed)
        return;
    m_closed = true;
    ListWindow::editorClosed(m_main, m_listName);
}

void EditorWindow::addReadOnlyNote(const QString& reason, int left, int top, int width, int height)
{
    m_readOnlyNote =
        new QLabel(reason + QStringLiteral("；如需更正，可用“编辑 → 撤销”（Ctrl+Z）撤回最近的操作。"), this);
    m_readOnlyNote->setObjectName(QStringLiteral("readOnlyNote"));
    m_readOnlyNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_readOnlyNote->setWordWrap(true);
    style::placeTwips(m_readOnlyNote, left, top, width, height);
    // A desktop's font that wraps it over more lines than the place has
    // room for gets them: the note and the window grow to hold every line.
    const int more = m_readOnlyNote->heightForWidth(m_readOnlyNote->width()) - m_readOnlyNote->height();
    if (more > 0) {
        m_readOnlyNote->resize(m_readOnlyNote->width(), m_readOnlyNote->height() + more);
        setFixedHeight(this->height() + more);
    }
    m_readOnlyNote->hide();
}

void EditorWindow::showReadOnlyNote(bool shown)
{
    if (!m_readOnlyNote)
        return;
    m_readOnlyNote->setVisible(shown);
    setAccessibleDescription(shown ? m_readOnlyNote->text() : QString());
}

void EditorWindow::setReadOnlyLook(QLineEdit* box, bool readOnly)
{
    readOnlyLook(box, readOnly);
}

void EditorWindow::setReadOnlyLook(QPlainTextEdit* box, bool readOnly)
{
    readOnlyLook(box, readOnly);
}
