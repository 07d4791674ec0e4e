#pragma once
// What a screen reader hears for a combo box: the words of its label as the
// name ("发卡银行") and the entry shown as the value ("请下拉选择").
//
// Qt's own interface for combo boxes on Linux gives the entry shown as the
// name and leaves the label to a relation that not every screen reader
// follows; so a combo box would announce "请下拉选择" instead of what it is.

// Makes every combo box of the program speak its label as its name. Both
// programs call it once, after the QApplication exists; calling it again
// does nothing.
void installAccessibleComboNames();

class QComboBox;

// Whether the box's text equals one of its items exactly (case counts).
bool comboHasText(const QComboBox& box);
