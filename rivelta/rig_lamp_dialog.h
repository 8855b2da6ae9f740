// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Lamp dialog: a lamp's channel, name, colour, shape, size and the
// number of small lamps of a string. Its place is set by dragging it in the
// preview, not here. OK stays off while the channel belongs to another lamp.
#include "rig.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace rivelta {

class RigLampDialog : public QDialog
{
    Q_OBJECT
public:
    // index: the lamp's place in rig (-1 for a lamp not in it yet), so that
    // its own channel does not count as taken.
    RigLampDialog(const RigLamp &lamp, const Rig &rig, int index, QWidget *parent = nullptr);

    // The lamp as the dialog's fields say.
    RigLamp lamp() const;
    void setColour(uint32_t rgb);
    // Why OK is off; empty when it is on.
    QString problem() const;

private:
    void onColourClicked();
    void onFieldsChanged();

    RigLamp m_lamp;
    const Rig &m_rig;
    int m_index;
    uint32_t m_colour;
    double m_sizeShown = 0;
    QSpinBox *m_channel = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_colourButton = nullptr;
    QComboBox *m_shape = nullptr;
    QDoubleSpinBox *m_size = nullptr;
    QSpinBox *m_count = nullptr;
    QLabel *m_problem = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};

} // namespace rivelta
