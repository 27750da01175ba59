/*
 * Looks up the size of each release entry on disk and sums those found, for a short text.
 */
#include "ReleaseSize.h"

#include "PackRun.h"

namespace packaging {

ReleaseSize measureRelease(const std::vector<std::string>& entries, const maps::InstallFiles& install)
{
    ReleaseSize size;
    for (const std::string& entry : entries) {
        const std::optional<uint64_t> bytes = install.sizeOnDisk(entry);
        size.files.push_back({entry, bytes});
        // An entry without a size stays listed but counts in neither total.
        if (!bytes) continue;
        ++size.found;
        size.bytes += *bytes;
    }
    return size;
}

std::string releaseSizeText(const ReleaseSize& size) { return filesText(size.found, size.bytes); }

} // namespace packaging
