#pragma once
// The ledger's recovery code, shown to be written down and typed back where
// this computer lacks the ledger's key.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

// frmRecoveryCode: shows the code once after the ledger gets its own key,
// and again from 选项 on request. The code can be selected and copied; the
// window closes only by its button (or Esc), after the user has seen it.
class RecoveryCodeWindow : public QDialog {
    Q_OBJECT
public:
    RecoveryCodeWindow(const QString& code, QWidget* parent = nullptr);
};

// frmRecoveryInput: asks for the recovery code of the ledger at `ledgerPath`.
// `problem` (why the last code was refused) shows under the box.
class RecoveryInputWindow : public QDialog {
    Q_OBJECT
public:
    RecoveryInputWindow(const QString& ledgerPath, const QString& problem, QWidget* parent = nullptr);
    QString typed() const;

    // Asks once: the typed code, or nothing when the user gave up.
    static std::optional<QString> ask(const QString& ledgerPath, const QString& problem, QWidget* parent = nullptr);

private:
    QLineEdit* m_code;
};
