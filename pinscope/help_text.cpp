// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_text.h"

#include <QStringList>

namespace pinscope {

QString helpText()
{
    // Adjacent literals within one entry merge at compile time, so a long paragraph stays a single
    // line with no return inside it. The spaces at the ends of the pieces keep the words apart.
    const QStringList lines{
        QStringLiteral("Pinscope - a Brillox rig diagnostic utility "),
        QStringLiteral("Part of the Rivelta lighting suite"),
        QStringLiteral("Made for everyone who wires a rig by hand"),
        QString(),
        QStringLiteral("The Port Address is the port you want to diagnose, the Data bits are, for a "
                       "simple TRIAC rig, directly wired to the light outputs - so toggling them will "
                       "switch your lights on and off."),
        QString(),
        QStringLiteral("Control bits are used only for Marlex rigs - after you've set the 8 Data bits, "
                       "toggle a control bit to latch the Data outputs to the selected outputs on the "
                       "Marlex.  Experiment and see what happens :-)"),
        QString(),
        QStringLiteral("Enjoy"),
    };
    // The separator goes only between entries, so nothing trails the last one, and each empty
    // entry leaves two returns in a row, a blank line.
    return lines.join(QLatin1Char('\r'));
}

} // namespace pinscope
