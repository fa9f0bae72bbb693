#pragma once

// Qt-free: shared by the Win32 layer and the stand-ins of the Linux build.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// Win32 error codes the stores react to or that the stand-ins report.
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidData = 13;
inline constexpr std::uint32_t kErrorWriteFault = 29;
inline constexpr std::uint32_t kErrorReadFault = 30;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorNotFound = 1168;

// HRESULT_FROM_WIN32: a positive code c becomes 0x80070000 | (c & 0xFFFF); zero or less stays.
constexpr std::int32_t hresultFromWin32(std::int64_t code)
{
    if (code <= 0)
        return static_cast<std::int32_t>(code);
    return static_cast<std::int32_t>(0x80070000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

// A failed Windows call: the HRESULT of the thread's last error and the name of the call.
class WindowsError : public std::runtime_error {
public:
    WindowsError(std::int32_t hresult, const std::string& message)
        : std::runtime_error(message)
        , m_hresult(hresult)
    {
    }
    std::int32_t hresult() const { return m_hresult; }

private:
    std::int32_t m_hresult;
};

} // namespace platform
