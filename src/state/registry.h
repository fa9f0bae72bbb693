#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

class Registry;

// A named, lazily created, application-lifetime shared object. Entries are constants defined
// next to the component they create; the registry holds their values.
template <typename T> class RegistryEntry {
public:
    using Create = std::function<std::shared_ptr<T>(Registry&)>;

    RegistryEntry(const char* name, Create create)
        : m_name(name)
        , m_create(std::move(create))
    {
    }

    const char* name() const { return m_name; }
    const Create& create() const { return m_create; }

private:
    const char* m_name;
    Create m_create;
};

// Reading an entry after disposal, overriding one that was already read, or an entry whose
// creation reads itself.
class RegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The container of the shared objects that views watch and handlers read. Each entry is created on
// its first read and kept until the registry is disposed; disposal runs the entries' disposal
// steps in the reverse order of their creation, so an object is disposed before those it was
// built from. A registry of its own (the scenario driver's, a test's) replaces entries before
// they are first read.
class Registry : public QObject {
    Q_OBJECT
public:
    explicit Registry(QObject* parent = nullptr);
    ~Registry() override;

    template <typename T> std::shared_ptr<T> read(const RegistryEntry<T>& entry)
    {
        return std::static_pointer_cast<T>(readSlot(entry.name(), typeid(T), [this, &entry]() -> std::shared_ptr<void> {
            const auto& create = overrideFor(entry.name());
            if (create)
                return create(*this);
            return entry.create()(*this);
        }));
    }

    // The entry will be created by `create` instead of its own default.
    template <typename T> void override(const RegistryEntry<T>& entry, typename RegistryEntry<T>::Create create)
    {
        setOverride(entry.name(),
            [create = std::move(create)](Registry& registry) -> std::shared_ptr<void> { return create(registry); });
    }
    template <typename T> void overrideWithValue(const RegistryEntry<T>& entry, std::shared_ptr<T> value)
    {
        override(entry, [value](Registry&) { return value; });
    }

    // Only while an entry is being created: a step to run when the registry is disposed.
    void onDispose(std::function<void()> step);

    // Runs every disposal step in the reverse order of creation and drops the values. Idempotent.
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    using AnyCreate = std::function<std::shared_ptr<void>(Registry&)>;
    struct Slot {
        std::string name;
        const std::type_info* type = nullptr;
        std::shared_ptr<void> value;
        std::vector<std::function<void()>> disposeSteps;
    };

    std::shared_ptr<void> readSlot(
        const char* name, const std::type_info& type, const std::function<std::shared_ptr<void>()>& create);
    const AnyCreate& overrideFor(const char* name) const;
    void setOverride(const char* name, AnyCreate create);

    std::vector<Slot> m_slots; // in creation order
    std::vector<std::pair<std::string, AnyCreate>> m_overrides;
    std::vector<std::string> m_creating; // entries being created, innermost last
    std::vector<std::vector<std::function<void()>>> m_pendingSteps;
    bool m_disposed = false;
};
