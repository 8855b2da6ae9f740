// SPDX-License-Identifier: GPL-3.0-or-later
#include "ola_output.h"

namespace brxola {

// Collects single channel values into slot frames and gives the link a frame when it differs from
// the last one given. The link sends it from its own thread. Once stopped, the object still
// answers status() but hands over nothing more.
OlaOutput::OlaOutput(const OlaSettings &settings, uint16_t port)
    : m_settings(settings), m_link(std::make_unique<OlaLink>(port))
{}

OlaOutput::~OlaOutput()
{
    stop();
}

void OlaOutput::channel(int32_t channel, uint8_t value)
{
    if (!m_digits.set(channel, value) || m_stopped)
        return;
    fillSlotFrame(m_digits, m_settings.startAddress, m_settings.values, m_scratch);
    if (m_haveFrame && m_scratch == m_handed)
        return; // unchanged: olad keeps what it has
    m_handed = m_scratch;
    m_haveFrame = true;
    handOver();
}

void OlaOutput::apply(const OlaSettings &settings)
{
    if (m_stopped)
        return;
    const OlaSettings old = m_settings;
    m_settings = settings;
    if (!m_haveFrame)
        return;
    if (old.universe != settings.universe)
        m_link->darken(unsigned(old.universe), darkFrame(old.startAddress));
    // Written straight into m_handed, so the next completed frame is compared with the new layout.
    fillSlotFrame(m_digits, m_settings.startAddress, m_settings.values, m_handed);
    handOver();
}

void OlaOutput::requestUniverses()
{
    if (!m_stopped)
        m_link->requestUniverses();
}

void OlaOutput::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    // The link refuses frames once it is stopping, so the dark one goes in first, replacing any
    // frame still waiting there.
    if (m_haveFrame)
        m_link->send(unsigned(m_settings.universe), darkFrame(m_settings.startAddress));
    m_link->stop();
}

OutputStatus OlaOutput::status() const
{
    return {m_link->status(), m_settings};
}

void OlaOutput::handOver()
{
    m_link->send(unsigned(m_settings.universe), m_handed);
}

} // namespace brxola
