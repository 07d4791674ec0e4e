#include "WindowCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

QAction* offerCommand(QWidget& window, const QString& name, std::function<void()> run)
{
    // A child of the window, not one of its widget actions: it adds nothing
    // to a context menu and nothing a screen reader reads.
    auto* action = new QAction(&window);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, &window, [run = std::move(run)] { run(); });
    return action;
}

QAction* offerCommand(QWidget& window, const QString& name, QAbstractButton& button, std::function<void()> run)
{
    QAction* action = offerCommand(window, name, std::move(run));
    QObject::connect(&button, &QAbstractButton::clicked, action, &QAction::trigger);
    return action;
}

QAction* offeredCommand(const QWidget& window, const QString& name)
{
    return window.findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}
