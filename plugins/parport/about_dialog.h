// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Configure dialog: port, rig mode and pulse length, the plugin's name and
// version and what became of the port. Apply and OK take effect at once.
class QDialog;
class QWidget;

namespace brxparport {

class ParportPlugin;

// The dialog, not yet shown. Its widgets carry object names (port, mode,
// pulse, status, buttons) so tests can reach them.
QDialog *createAboutDialog(ParportPlugin &plugin, QWidget *parent = nullptr);

// Runs the dialog modally. Does nothing without a QApplication or off its
// thread. Playback ticks keep arriving while it is open; they only ever see
// the plugin between two applied settings, never half-way.
void showAboutDialog(ParportPlugin &plugin);

} // namespace brxparport
