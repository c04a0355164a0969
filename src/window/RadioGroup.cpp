// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

namespace torvane {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 0, 8, 2);
    grid->setSpacing(0);
    // Ceiling division: 5 items in 2 columns give 3 rows, so items 0 to 2 fill column 0 and items
    // 3 and 4 fill column 1. `columns` must be above zero.
    const int rows = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], this);
        // The button's id is its index, which ItemIndex, SetItemIndex and Item go by.
        buttons_.addButton(item, i);
        grid->addWidget(item, i % rows, i / rows);
    }
}

void RadioGroup::SetItemIndex(int index)
{
    if (auto* item = buttons_.button(index))
        item->setChecked(true);
}

} // namespace torvane
