#pragma once

// Qt-free: replacing a file so that readers see the old or the new content, never a mix.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes the bytes to temporaryPath (any file or link already there is deleted and the file is
// created exclusively, so nothing planted under that name is written through), flushes them to disk
// and renames the file over target. Failures raise WindowsError; a failure after
// the temporary file was written leaves it behind and the target unchanged.
void writeFileAtomically(
    const std::u16string& target, const std::u16string& temporaryPath, const std::vector<std::uint8_t>& bytes);

// Renames source over target, replacing it, and flushes the rename to disk.
void replaceFile(const std::u16string& source, const std::u16string& target);

} // namespace platform
