#pragma once
// frmRestore, "恢复备份": lists the copies in the backup folder beside
// mivra.dat, newest first, and puts the chosen one back.

#include "store/Backup.h"

#include <QByteArray>
#include <QWidget>
#include <vector>

class MainWindow;
class QListWidget;
class QPushButton;
struct Context;

// Asks, then restores `copy` into the open ledger (the current file is kept as
// one more copy first) and says how it went. True when restored.
bool restoreCopy(Context& ctx, const QByteArray& key, const backup::Copy& copy);

class RestoreWindow : public QWidget {
    Q_OBJECT
public:
    // `key` is the key mivra.dat was opened with; the copies share it.
    RestoreWindow(MainWindow& main, QByteArray key, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restoreChosen();

    MainWindow& m_main;
    QByteArray m_key;
    std::vector<backup::Copy> m_copies;
    QListWidget* m_list = nullptr;
    QPushButton* m_restore = nullptr;
};
