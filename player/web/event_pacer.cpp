// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_pacer.h"

namespace rivelta::web {

// Compares the caller's change count and time with those last given to sent(), which must
// therefore follow each event that goes out.
bool EventPacer::due(uint64_t changes, WebTime now) const
{
    if (!m_lastSent)
        return true;
    const auto since = now - *m_lastSent;
    return since >= kMaxEventGap || (changes != m_lastChanges && since >= kMinEventGap);
}

void EventPacer::sent(uint64_t changes, WebTime now)
{
    m_lastSent = now;
    m_lastChanges = changes;
}

} // namespace rivelta::web
