#pragma once

#include "seams/Prompter.h"

class QWidget;

// The program's prompter: a modal QMessageBox with the exact text, title and buttons.
class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    Answer ask(const QString& text, const QString& title, Buttons buttons) override;
    void warn(const QString& text, const QString& title) override;
    void tellWithDetails(const QString& text, const QString& details) override;

private:
    Answer show(const QString& text, const QString& title, Buttons buttons, int icon, const QString& details = {});
    QWidget* m_parent;
};
