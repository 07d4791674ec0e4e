#pragma once
// The main window's menus and toolbar buttons as tables: what each shows
// (caption, objectName, key) and the command it runs. MainWindow builds
// them in this order; the captions, names and keys are the program's own and
// stay character for character.

#include "WindowCommands.h"

#include <QKeySequence>
#include <vector>

namespace mainmenus {

struct Item {
    const char* caption;  // nullptr: a separator
    const char* name;     // the item's objectName
    QKeySequence keys;
    Command command;
};

struct Menu {
    const char* caption;
    const char* name;
    std::vector<Item> items;
};

// The menu bar, left to right, each menu's items top to bottom.
const std::vector<Menu>& menus();

// The plain buttons that follow the toolbar's drop-downs, left to right.
struct ToolButton {
    const char* key;  // its caption, and the name of its picture (ToolbarIcons)
    const char* tip;
    Command command;
};
const std::vector<ToolButton>& toolButtons();

}  // namespace mainmenus
