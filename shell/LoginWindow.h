#pragma once
// frmLogin: asks for the login password before the main window comes up.

#include <QDialog>

class Db;
class Prompter;
class QLineEdit;
class QPushButton;

class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(Db& db, Prompter& prompter, QWidget* parent = nullptr);

    // True only once the password was accepted.
    bool OK = false;

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void tryLogin();

    Db& m_db;
    Prompter& m_prompter;
    QLineEdit* m_password;
};
