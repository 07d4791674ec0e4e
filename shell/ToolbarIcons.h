#pragma once

#include <QIcon>

// Icons for the edit buttons of the toolbar, which neither the style nor a
// bare desktop's icon theme provides. Drawn, so that no image files are needed.
namespace toolbaricons {
QIcon cut();
QIcon copy();
QIcon paste();
}  // namespace toolbaricons
