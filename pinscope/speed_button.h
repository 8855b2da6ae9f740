// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QToolButton>

namespace pinscope {

// A button that never takes keyboard focus, with a tag and a group index. A
// button in a group of its own (group index other than 0) is a sticky toggle
// that may be all up: a click flips its down state (isChecked) before the click
// is reported. A button without a group never stays down. Setting the down
// state from code (setChecked) reports no click.
class SpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(int groupIndex READ groupIndex WRITE setGroupIndex)

public:
    explicit SpeedButton(QWidget *parent = nullptr);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    int groupIndex() const { return m_groupIndex; }
    void setGroupIndex(int index);

private:
    int m_tag = 0;
    int m_groupIndex = 0;
};

} // namespace pinscope
