#pragma once

// Qt-free: the process environment as the stores need it.

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Environment {
public:
    virtual ~Environment() = default;
    // The variable's value, or none when it is not set.
    virtual std::optional<std::u16string> variable(const std::u16string& name) const = 0;
    // The per-user application-support folder (it need not exist yet).
    virtual std::u16string appSupportDirectory() const = 0;
    // The machine-wide data root used when the variable ProgramData is missing or empty.
    virtual std::u16string defaultProgramData() const = 0;
    // What joins a folder and a name.
    virtual char16_t pathSeparator() const = 0;
};

// The environment of this process on this platform.
std::shared_ptr<const Environment> processEnvironment();

} // namespace platform
