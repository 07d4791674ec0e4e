#pragma once

#include <QIcon>
#include <QString>

// The toolbar's pictures: one drawn set (SVG in the resources, 24 × 24, one
// stroke and one palette) that says what each button does. Drawn from the
// vector at whatever size and scale the toolbar asks for, so that they stay
// sharp at 200 %; no icon theme or image plugin is needed.
namespace toolbaricons {

// The picture of the toolbar button with this key ("新消费", "银行", …); a
// null icon for a key without one.
QIcon forKey(const QString& key);

}  // namespace toolbaricons
