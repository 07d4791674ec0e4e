#include "CardCombo.h"

#include "values/ShownText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStandardItemModel>
#include <QStyle>

namespace {

// Where an item keeps the text the list shows for it.
constexpr int kEntryRole = Qt::UserRole + 1;

class CardEntryModel final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The standard item answers the edit role with what it displays: the
        // number, which stays the box's text.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            const QVariant entry = QStandardItemModel::data(index, kEntryRole);
            if (entry.isValid())
                return entry;
            role = Qt::DisplayRole;
        }
        return QStandardItemModel::data(index, role);
    }

    // QComboBox::findText looks in the display role: the box finds an item
    // by its text, the number, as it did before the list named the cards.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override
    {
        return QStandardItemModel::match(start, role == Qt::DisplayRole ? Qt::EditRole : role, value, hits, flags);
    }
};

}  // namespace

void listCardsByName(QComboBox& box)
{
    Q_ASSERT(box.isEditable());
    if (dynamic_cast<CardEntryModel*>(box.model()))
        return;
    box.setModel(new CardEntryModel(&box));
}

void fillCardEntries(QComboBox& box, const std::vector<CardEntry>& cards)
{
    listCardsByName(box);
    box.clear();
    for (const CardEntry& card : cards) {
        box.addItem(card.number);
        box.setItemData(box.count() - 1, shown::withoutDirectionControls(card.entry), kEntryRole);
    }
    // The list is as wide as its longest entry (a name can be long), however
    // narrow the box: an entry cut short would hide the digits people look for.
    QAbstractItemView* list = box.view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
                          + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
}
