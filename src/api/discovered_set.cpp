/*
 * Keeps discovery replies in an order-preserving slot vector indexed by address and by sender,
 * each map pointing at the slot that holds the live record.
 */
#include "api/discovered_set.h"

void DiscoveredSet::add(Discovered record, const QString& sender)
{
    const auto sameAddress = m_byAddress.constFind(record.address);
    const auto sameSender = m_bySender.constFind(sender);
    std::size_t slot = 0;
    if (sameAddress != m_byAddress.constEnd()) {
        slot = *sameAddress;
        // The sender's own older record in another slot goes, leaving one record per sender.
        if (sameSender != m_bySender.constEnd() && *sameSender != slot)
            drop(*sameSender);
        // The record it replaces may have come from another sender, which thereby has none left.
        if (m_slots[slot].sender != sender)
            m_bySender.remove(m_slots[slot].sender);
    } else if (sameSender != m_bySender.constEnd()) {
        slot = *sameSender;
        // Same sender, new address: the record keeps its slot and place in the list but loses its
        // old address key.
        m_byAddress.remove(m_slots[slot].record.address);
    } else {
        if (m_live >= maxRecords)
            return;
        // Once 1024 slots exist, dead ones are squeezed out; with fewer than 256 live ones this
        // leaves room for at least 768 pushes, so each reply costs constant time on average.
        if (m_slots.size() >= std::size_t(4 * maxRecords))
            compact();
        slot = m_slots.size();
        m_slots.push_back({});
        ++m_live;
    }
    m_byAddress.insert(record.address, slot);
    m_bySender.insert(sender, slot);
    m_slots[slot] = { std::move(record), sender, true };
}

void DiscoveredSet::drop(std::size_t slot)
{
    Slot& dropped = m_slots[slot];
    m_byAddress.remove(dropped.record.address);
    m_bySender.remove(dropped.sender);
    // Emptied rather than erased so that later slots keep their indices.
    dropped = {};
    --m_live;
}

void DiscoveredSet::compact()
{
    std::vector<Slot> kept;
    kept.reserve(std::size_t(m_live));
    m_byAddress.clear();
    m_bySender.clear();
    for (Slot& slot : m_slots) {
        if (!slot.live)
            continue;
        m_byAddress.insert(slot.record.address, kept.size());
        m_bySender.insert(slot.sender, kept.size());
        kept.push_back(std::move(slot));
    }
    m_slots = std::move(kept);
}

QList<Discovered> DiscoveredSet::records() const
{
    QList<Discovered> result;
    result.reserve(m_live);
    for (const Slot& slot : m_slots) {
        if (slot.live)
            result.append(slot.record);
    }
    return result;
}
