#pragma once
// frmOptions: change or remove the login password, switch the reminder on or
// off and pick the time of its daily check. A child window of the main window; the work is done by
// applyOptions, the window only reads its boxes and shows the outcome.

#include <QWidget>

struct Context;
namespace protection {
struct Key;
}
class Platform;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class OptionsWindow : public QWidget {
    Q_OBJECT
public:
    OptionsWindow(Context& ctx, const Platform& platform, QWidget* parent = nullptr);
    // The window's size (it has no frame), in pixels.
    static QSize areaNeeded(const QWidget* reference);
    // The ledger's key, kept wrapped under the password the window changes.
    // A ledger with its own key offers its recovery code again.
    void setLedgerKey(const protection::Key* key);

private:
    // The order Tab follows through the window, and where the focus starts.
    void setKeyboardOrder();
    void apply();
    // The recovery code, after the login password when there is one.
    void showRecoveryCode();
    void applyAndClose();
    // Closes the MDI sub-window that holds this window, or the window itself.
    void closeWindow();

    Context& m_ctx;
    const protection::Key* m_ledgerKey = nullptr;
    const Platform& m_platform;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new = nullptr;
    QLineEdit* m_again = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QTimeEdit* m_dailyTime = nullptr;
    // Whether this session's service manager can run the daily check.
    bool m_dailyOffered = false;
    QPushButton* m_apply = nullptr;
    QPushButton* m_recoveryCode = nullptr;
};
