#include "durability/MemoryRoom.h"

#include <sys/mman.h>

namespace parlevo {

bool memoryAvailable(qint64 bytes) {
    if (bytes <= 0)
        return true;
    // Writable and private, as the allocator maps it: counted against the limit and the
    // system's commit rule.
    void* p = ::mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                     -1, 0);
    if (p == MAP_FAILED)
        return false;
    ::munmap(p, static_cast<size_t>(bytes));
    return true;
}

} // namespace parlevo
