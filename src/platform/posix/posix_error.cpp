/*
 * Maps an errno value to the nearest Win32 code, falling back to a read or write fault, and raises
 * it as a WindowsError.
 */
#include "platform/posix/posix_error.h"

#include <cerrno>

namespace platform::posix {

void throwErrno(int error, const std::string& call, bool writing)
{
    std::uint32_t code = writing ? kErrorWriteFault : kErrorReadFault;
    if (error == ENOENT || error == ENOTDIR)
        code = kErrorFileNotFound;
    else if (error == EACCES || error == EPERM || error == EROFS)
        code = kErrorAccessDenied;
    throw WindowsError(hresultFromWin32(code), call);
}

} // namespace platform::posix
