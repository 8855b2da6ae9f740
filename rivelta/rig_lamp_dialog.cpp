// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_lamp_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace rivelta {
namespace {

// A new bar or string starts this long, to the right of the lamp's place.
constexpr double kNewLineLength = 0.15;
// The size field shows percent of the picture's shorter side.
constexpr double kPercent = 100.0;

QIcon swatch(uint32_t rgb)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor::fromRgb(QRgb(rgb)));
    return QIcon(pixmap);
}

} // namespace

// The lamp is copied, but the rig is kept by reference and must outlive the dialog. Nothing is
// written back to the rig: the caller runs the dialog and, once it is accepted, takes the result
// from lamp().
RigLampDialog::RigLampDialog(const RigLamp &lamp, const Rig &rig, int index, QWidget *parent)
    : QDialog(parent), m_lamp(lamp), m_rig(rig), m_index(index), m_colour(lamp.colour)
{
    setObjectName(QStringLiteral("rigLampDialog"));
    setWindowTitle(tr("Lamp"));

    m_channel = new QSpinBox(this);
    m_channel->setObjectName(QStringLiteral("lampChannel"));
    // A spin box clamps a value to the range it has at that moment, so the range is set before the
    // value.
    m_channel->setRange(1, kChannels);
    m_channel->setValue(lamp.channel);
    m_name = new QLineEdit(lamp.name, this);
    m_name->setObjectName(QStringLiteral("lampName"));
    m_name->setMaxLength(kMaxLampNameLength);
    m_name->setPlaceholderText(tr("e.g. roof left"));
    m_colourButton = new QPushButton(this);
    m_colourButton->setObjectName(QStringLiteral("lampColour"));
    m_shape = new QComboBox(this);
    m_shape->setObjectName(QStringLiteral("lampShape"));
    m_shape->addItem(tr("Dot"), int(LampShape::Dot));
    m_shape->addItem(tr("Bar"), int(LampShape::Bar));
    m_shape->addItem(tr("String of small lamps"), int(LampShape::String));
    // Found by the stored enum value and not by position, so the order of the entries above may
    // change freely.
    m_shape->setCurrentIndex(m_shape->findData(int(lamp.shape)));
    m_size = new QDoubleSpinBox(this);
    m_size->setObjectName(QStringLiteral("lampSize"));
    m_size->setRange(0.1, kMaxLampSize * kPercent);
    m_size->setDecimals(2);
    m_size->setSingleStep(0.5);
    m_size->setSuffix(tr(" % of the picture"));
    m_size->setValue(lamp.size * kPercent);
    // Read back from the field and not computed, to get the value as rounded: a size of 0.01234 is
    // 1.234 percent and shows as 1.23. lamp() compares with this to tell whether the user touched
    // the field.
    m_sizeShown = m_size->value();
    m_count = new QSpinBox(this);
    m_count->setObjectName(QStringLiteral("lampCount"));
    m_count->setRange(kMinStringCount, kMaxStringCount);
    m_count->setValue(lamp.count);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lampProblem"));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto *form = new QFormLayout;
    form->addRow(tr("&Channel:"), m_channel);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("C&olour:"), m_colourButton);
    form->addRow(tr("&Shape:"), m_shape);
    form->addRow(tr("Si&ze:"), m_size);
    form->addRow(tr("Small &lamps:"), m_count);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_colourButton, &QPushButton::clicked, this, &RigLampDialog::onColourClicked);
    // Connected only after the fields are filled, since onFieldsChanged() needs the problem label
    // and the buttons to exist. The calls below then bring the dialog to its first consistent
    // state.
    connect(m_channel, &QSpinBox::valueChanged, this, &RigLampDialog::onFieldsChanged);
    connect(m_shape, &QComboBox::currentIndexChanged, this, &RigLampDialog::onFieldsChanged);
    setColour(m_colour);
    onFieldsChanged();
}

void RigLampDialog::setColour(uint32_t rgb)
{
    // Keeps the colour to its 24 bits: QColor::rgb() sets the alpha byte, so 0xFF102030 is stored
    // as 0x102030.
    m_colour = rgb & 0xFFFFFFu;
    m_colourButton->setIcon(swatch(m_colour));
    m_colourButton->setText(lampColourName(m_colour));
}

void RigLampDialog::onColourClicked()
{
    const QColor picked = QColorDialog::getColor(QColor::fromRgb(QRgb(m_colour)), this, tr("Lamp Colour"));
    // The colour is invalid when the user cancels the colour dialog; the old one then stays.
    if (picked.isValid())
        setColour(uint32_t(picked.rgb()));
}

QString RigLampDialog::problem() const
{
    return m_problem->text();
}

void RigLampDialog::onFieldsChanged()
{
    const int channel = m_channel->value();
    const RigLamp *owner = m_rig.lampOfChannel(channel);
    // A lamp being edited is found as the owner of its own channel, which is no conflict. The test
    // compares addresses, so it relies on lampOfChannel() pointing into m_rig.lamps. With index -1
    // every owner counts as another lamp, and the index is not used.
    const bool taken = owner && (m_index < 0 || owner != &m_rig.lamps[size_t(m_index)]);
    QString problem;
    if (taken)
        problem = owner->name.isEmpty() ? tr("Channel %1 has a lamp already.").arg(channel)
                                        : tr("Channel %1 has a lamp already: %2.").arg(channel).arg(owner->name);
    m_problem->setText(problem);
    m_problem->setVisible(taken);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!taken);
    // Switched off, the field keeps its number and lamp() still returns it, so the count outlasts
    // a change of shape.
    m_count->setEnabled(LampShape(m_shape->currentData().toInt()) == LampShape::String);
}

RigLamp RigLampDialog::lamp() const
{
    // Starts from the lamp given, so that what has no field here, such as its place, comes through
    // unchanged.
    RigLamp lamp = m_lamp;
    lamp.channel = m_channel->value();
    lamp.name = m_name->text();
    lamp.colour = m_colour;
    lamp.shape = LampShape(m_shape->currentData().toInt());
    // The field rounds; an untouched field keeps the size as it was.
    if (m_size->value() != m_sizeShown)
        lamp.size = m_size->value() / kPercent;
    lamp.count = m_count->value();
    // Only a lamp without an end gets one. An end that exists is kept, even for a dot, so turning
    // the dot back into a bar finds its old line.
    if (lamp.shape != LampShape::Dot && !lamp.hasEnd) {
        lamp.hasEnd = true;
        lamp.x2 = std::min(1.0, lamp.x + kNewLineLength);
        lamp.y2 = lamp.y;
        // From x 0.5 the line ends at 0.65. From 0.95 it would be cut at 1.0, only 0.05 long and
        // under the limit of 0.075, so it goes left to 0.80. From 0.9 it stays to the right,
        // shortened to 0.1.
        if (lamp.x2 - lamp.x < kNewLineLength / 2) // at the right edge: to the left
            lamp.x2 = std::max(0.0, lamp.x - kNewLineLength);
    }
    return lamp;
}

} // namespace rivelta
