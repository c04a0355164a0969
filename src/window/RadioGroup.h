// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace torvane {

// A framed group of radio buttons laid out in columns, filled column by
// column, with the checked item as an index.
class RadioGroup final : public QGroupBox {
    Q_OBJECT

public:
    RadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent);

    int ItemIndex() const { return buttons_.checkedId(); }
    void SetItemIndex(int index);
    QAbstractButton* Item(int index) const { return buttons_.button(index); }
    int ItemCount() const { return int(buttons_.buttons().size()); }

private:
    QButtonGroup buttons_;
};

} // namespace torvane
