#pragma once
// What every editor opened from a list shares: a borderless pale-yellow
// child window of a fixed size in twips, with its name and caption; while it
// is open its list is disabled, and when it closes, however it closes, the
// list is enabled again (ListWindow::editorOpened / editorClosed). A save
// calls MainWindow::ledgerChanged before closing, which reads the list anew.
//
// The editor places itself (move) and builds its controls; closeEditor is
// what its close button runs.

#include <QWidget>

class MainWindow;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class EditorWindow : public QWidget {
    Q_OBJECT
public:
    // `name` is the editor's objectName, `listName` the list it belongs to.
    EditorWindow(MainWindow& main, const QString& name, const QString& caption, const QString& listName, int widthTwips,
                 int heightTwips, QWidget* parent = nullptr);

    // Closes the editor (and its frame).
    void closeEditor();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Gives the boxes their lengths once the editor has built them.
    void showEvent(QShowEvent* event) override;

    // A note that says why the editor can only be looked at (`reason`, "此消费
    // 已还款，只能查看", without its full stop: a repaid spending, a saved
    // repayment) and how a mistake is taken back all the same (撤销), at its
    // place in twips, wrapped; when the desktop's font needs more lines than
    // the place holds, the note and the window grow. Hidden until
    // showReadOnlyNote(true).
    void addReadOnlyNote(const QString& reason, int left, int top, int width, int height);
    // While it shows, the window's description says it too, so that a screen
    // reader tells it with the window.
    void showReadOnlyNote(bool shown);
    // A box that can only be looked at is read only and grey, like the boxes
    // that cannot be changed; its text can still be selected and copied.
    static void setReadOnlyLook(QLineEdit* box, bool readOnly);
    static void setReadOnlyLook(QPlainTextEdit* box, bool readOnly);

    MainWindow& m_main;

private:
    QString m_listName;
    QLabel* m_readOnlyNote = nullptr;
    bool m_closed = false;
};
