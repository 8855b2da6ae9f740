// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist_run.h"

#include <algorithm>
#include <numeric>

namespace rivelta {

// Steps through a playlist as events arrive. The enter methods pass on over empty parts, so after
// construction and after each event the run either stands on an existing item or has ended.
// itemEnded() and itemSkipped() both move on through advance(), which is also where a stop other
// than a hard one takes effect.
PlaylistRun::PlaylistRun(const Playlist &playlist, Entry entry, uint32_t shuffleSeed)
    : m_playlist(playlist), m_random(shuffleSeed)
{
    if (entry == Entry::AtStart)
        enterLeadIn();
    else
        enterItems();
}

const QList<PlaylistItem> &PlaylistRun::partItems() const
{
    switch (m_part) {
    case PlaylistPart::LeadIn:
        return m_playlist.leadIn;
    case PlaylistPart::LeadOut:
        return m_playlist.leadOut;
    default:
        return m_playlist.items;
    }
}

int PlaylistRun::index() const
{
    // For the items, m_position counts along the pass order: with an order of 2, 0, 1, position 0
    // is item 2.
    if (m_part == PlaylistPart::Items)
        return m_order.at(m_position);
    return m_position;
}

const PlaylistItem &PlaylistRun::item() const
{
    Q_ASSERT(!finished());
    return partItems().at(index());
}

void PlaylistRun::enterLeadIn()
{
    m_part = PlaylistPart::LeadIn;
    m_position = 0;
    if (m_playlist.leadIn.isEmpty())
        enterItems();
}

void PlaylistRun::enterItems()
{
    m_part = PlaylistPart::Items;
    if (m_playlist.items.isEmpty())
        enterLeadOut();
    else
        startPass();
}

void PlaylistRun::startPass()
{
    // Read before the order is refilled, as the shuffle compares against it. On the first pass -1
    // matches no item.
    const int last = m_order.isEmpty() ? -1 : m_order.last();
    m_order.resize(m_playlist.items.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_playlist.shuffle) {
        // Drawn by hand from the generator, whose sequence the standard
        // fixes, so a seed gives the same order with any library.
        for (qsizetype i = m_order.size() - 1; i > 0; --i)
            std::swap(m_order[i], m_order[qsizetype(m_random() % uint32_t(i + 1))]);
        // No item twice in a row across two passes.
        if (m_order.size() > 1 && m_order.first() == last)
            std::swap(m_order[0], m_order[1]);
    }
    m_position = 0;
    m_playedInPass = false;
    ++m_pass;
}

void PlaylistRun::enterLeadOut()
{
    m_part = PlaylistPart::LeadOut;
    m_position = 0;
    if (m_playlist.leadOut.isEmpty())
        m_part = PlaylistPart::Ended;
}

void PlaylistRun::advance()
{
    switch (m_part) {
    case PlaylistPart::LeadIn:
        if (m_stop)
            enterLeadOut();
        else if (++m_position >= m_playlist.leadIn.size())
            enterItems();
        return;
    case PlaylistPart::Items:
        // A finish-loop stop falls through to the next item and is looked at again when the pass
        // is over.
        if (m_stop == StopMode::Graceful) {
            enterLeadOut();
        } else if (++m_position >= m_order.size()) {
            // Without this, a looping playlist whose items are all skipped would start pass after
            // pass and never play anything.
            m_gaveUp = m_playlist.loop && !m_playedInPass;
            if (m_stop || !m_playlist.loop || m_gaveUp)
                enterLeadOut();
            else
                startPass();
        }
        return;
    case PlaylistPart::LeadOut:
        if (++m_position >= m_playlist.leadOut.size())
            m_part = PlaylistPart::Ended;
        return;
    case PlaylistPart::Ended:
        return;
    }
}

void PlaylistRun::itemEnded()
{
    // Only an item that ended counts as played; itemSkipped() leaves the flag alone.
    if (m_part == PlaylistPart::Items)
        m_playedInPass = true;
    advance();
}

void PlaylistRun::itemSkipped()
{
    advance();
}

void PlaylistRun::requestStop(StopMode mode)
{
    if (finished())
        return;
    // Relies on StopMode being declared from mildest to hardest: Graceful followed by FinishLoop
    // stays Graceful.
    m_stop = m_stop ? std::max(*m_stop, mode) : mode;
    if (m_stop == StopMode::Hard)
        m_part = PlaylistPart::Ended;
}

} // namespace rivelta
