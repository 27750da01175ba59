#pragma once
// Writers of one settings file take turns: each holds "FILE.lock" beside the
// real file from its read to its rename, so that no write starts from a text
// that another is about to replace (readers need no turn: the rename swaps the
// whole file at once). The lock file goes with the writer that holds it.
// Where no lock file can be made (a read-only folder) the write goes ahead
// without one, as it always has, and fails or not as it always did.
#include <cstdint>
#include <string>

namespace platform {

class WriteLock {
public:
    // Waits for the turn of the writer of target.
    explicit WriteLock(const std::string& target);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    std::string m_name;
    // The descriptor that holds the flock; on Windows the lock file's handle.
    // -1 (INVALID_HANDLE_VALUE there) while there is none.
    intptr_t m_lock = -1;
};

} // namespace platform
