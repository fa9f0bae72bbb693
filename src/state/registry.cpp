/*
 * Creates entries lazily by name and disposes of them in reverse order of creation. readSlot
 * returns a value that was already created, or else runs the creator. While it does, it tracks the
 * entries being created to catch cycles and collects the disposal steps that onDispose registers.
 * An override replaces a creator only before its entry exists.
 */
#include "state/registry.h"

#include <algorithm>

Registry::Registry(QObject* parent)
    : QObject(parent)
{
}

Registry::~Registry()
{
    dispose();
}

std::shared_ptr<void> Registry::readSlot(
    const char* name, const std::type_info& type, const std::function<std::shared_ptr<void>()>& create)
{
    if (m_disposed)
        throw RegistryError(std::string("registry disposed; cannot read ") + name);
    for (const Slot& slot : m_slots) {
        if (slot.name == name) {
            // A name belongs to one type: reading it as another type fails instead of handing out
            // the wrong object.
            if (*slot.type != type)
                throw RegistryError(std::string("entry read with another type: ") + name);
            return slot.value;
        }
    }
    // A creator that reads its own entry, directly or through other entries, would otherwise
    // recurse without end.
    if (std::find(m_creating.begin(), m_creating.end(), name) != m_creating.end())
        throw RegistryError(std::string("entry depends on itself: ") + name);

    m_creating.emplace_back(name);
    // Each creation gets its own list of steps, and nested reads push their own list, so onDispose
    // always adds to the innermost entry being created.
    m_pendingSteps.emplace_back();
    std::shared_ptr<void> value;
    try {
        value = create();
    } catch (...) {
        // Whatever the failed creation set up is undone; the next read tries again.
        auto steps = std::move(m_pendingSteps.back());
        m_pendingSteps.pop_back();
        m_creating.pop_back();
        // The steps run newest first, undoing the setup in reverse order.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            (*it)();
        throw;
    }
    Slot slot;
    slot.name = name;
    slot.type = &type;
    slot.value = value;
    slot.disposeSteps = std::move(m_pendingSteps.back());
    m_pendingSteps.pop_back();
    m_creating.pop_back();
    // Dependencies finish creating first and are appended first. For example, proxyJournalProvider
    // reads appControllerProvider, so the application controller is disposed after the journal
    // controller.
    m_slots.push_back(std::move(slot));
    return value;
}

void Registry::onDispose(std::function<void()> step)
{
    // Outside a creation there is no entry to attach the step to.
    if (m_pendingSteps.empty())
        throw RegistryError("a disposal step can only be registered while an entry is created");
    m_pendingSteps.back().push_back(std::move(step));
}

const Registry::AnyCreate& Registry::overrideFor(const char* name) const
{
    static const AnyCreate none;
    for (const auto& [entryName, create] : m_overrides) {
        if (entryName == name)
            return create;
    }
    return none;
}

void Registry::setOverride(const char* name, AnyCreate create)
{
    // Overriding an entry that was already created would leave earlier readers holding a different
    // value from later ones.
    for (const Slot& slot : m_slots) {
        if (slot.name == name)
            throw RegistryError(std::string("entry already created; cannot override ") + name);
    }
    for (auto& [entryName, existing] : m_overrides) {
        if (entryName == name) {
            existing = std::move(create);
            return;
        }
    }
    m_overrides.emplace_back(name, std::move(create));
}

void Registry::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    while (!m_slots.empty()) {
        Slot slot = std::move(m_slots.back());
        m_slots.pop_back();
        for (auto it = slot.disposeSteps.rbegin(); it != slot.disposeSteps.rend(); ++it)
            (*it)();
        slot.value.reset();
    }
    // Overrides are cleared only after every slot has been disposed of.
    m_overrides.clear();
}
