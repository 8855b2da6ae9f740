// SPDX-License-Identifier: GPL-3.0-or-later
#include "parport_plugin.h"

namespace brxparport {

ParportPlugin::ParportPlugin(PortBackends backends) : backends_(std::move(backends)) {}

ParportPlugin::~ParportPlugin()
{
    closePort();
}

void ParportPlugin::init(const QString &settingsPath)
{
    closePort();
    settingsPath_ = settingsPath;
    settings_ = loadSettings(settingsPath_);
    frame_ = RigFrame(settings_.mode, settings_.pulseLoops);
    openPort();
}

void ParportPlugin::done()
{
    closePort();
    status_ = QStringLiteral("Released.");
}

bool ParportPlugin::apply(const Settings &s, QString *error)
{
    const bool reopen = s.port != settings_.port || s.mode != settings_.mode || !port_;
    const bool saved = saveSettings(settingsPath_, s, error);
    if (reopen)
        closePort();
    settings_ = s;
    frame_.setPulseLoops(s.pulseLoops);
    frame_.setMode(s.mode);
    if (reopen)
        openPort();
    return saved;
}

void ParportPlugin::openPort()
{
    OpenResult r = brxparport::openPort(settings_.port, backends_);
    port_ = std::move(r.port);
    status_ = r.status;
    if (port_)
        frame_.prepare(*port_);
    // Whatever the new port's outputs hold, the next frame puts all of ours there.
    frame_.invalidate();
}

void ParportPlugin::closePort()
{
    if (!port_)
        return;
    frame_.switchOff(*port_);
    port_.reset();
}

} // namespace brxparport
