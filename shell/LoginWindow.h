#pragma once
// frmLogin: asks for the login password before the main window comes up.

#include <QDialog>
#include <functional>

class Db;
class Prompter;
class QLineEdit;
class QPushButton;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    // Checks the password against the ledger's pwd row.
    LoginWindow(Db& db, Prompter& prompter, QWidget* parent = nullptr);
    // Checks it with `accepts`: before the ledger is open, the password
    // unwraps its key. `accepts` may throw; the error is reported.
    LoginWindow(std::function<bool(const QString&)> accepts, Prompter& prompter, QWidget* parent = nullptr);

    // True only once the password was accepted.
    bool OK = false;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void tryLogin();

    std::function<bool(const QString&)> m_accepts;
    Prompter& m_prompter;
    QLineEdit* m_password;
};
