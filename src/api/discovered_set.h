#pragma once

#include "api/discovery.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <vector>

// The consoles heard during one listening window, in the order their addresses first answered.
// A reply replaces the earlier record of its address (a console with several interfaces answers
// from one of them and names another) and the earlier record of its sender: one record per sender,
// the latest wins, so one host cannot fill the list by varying the address it names. At most
// maxRecords in all; every reply costs constant time, however many arrive.
class DiscoveredSet {
public:
    static constexpr qsizetype maxRecords = 256;

    void add(Discovered record, const QString& sender);
    QList<Discovered> records() const;
    qsizetype size() const { return m_live; }

private:
    struct Slot {
        Discovered record;
        QString sender;
        bool live = false;
    };

    void drop(std::size_t slot);
    void compact();

    // Superseded records leave an empty slot behind so that the order of the others stays put.
    std::vector<Slot> m_slots;
    QHash<QString, std::size_t> m_byAddress;
    QHash<QString, std::size_t> m_bySender;
    qsizetype m_live = 0;
};
