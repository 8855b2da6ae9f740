// SPDX-License-Identifier: GPL-3.0-or-later
#include "speed_button.h"

namespace pinscope {

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

// Call this before setChecked(): Qt lets only a checkable button be checked.
void SpeedButton::setGroupIndex(int index)
{
    m_groupIndex = index;
    setCheckable(index != 0);
}

} // namespace pinscope
