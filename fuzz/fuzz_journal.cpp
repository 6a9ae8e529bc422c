// The recovery journal's replay on any bytes: it stops at a record that is not whole (or goes on
// from a whole snapshot after it), and what it kept replays the same on its own, to its end.
#include "durability/JournalFormat.h"

#include <cstdint>
#include <cstdlib>

using namespace parlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const JournalReplay r = replayJournal(bytes);
    if (r.validBytes > bytes.size() || r.partial != (r.validBytes < bytes.size()) ||
        (r.partial && !r.damaged))
        std::abort();
    const JournalReplay kept = replayJournal(bytes.left(r.validBytes));
    if (kept.partial || (kept.damaged && !r.damaged) || kept.text != r.text || kept.logPath != r.logPath ||
        kept.usable != r.usable || kept.records != r.records)
        std::abort();
    return 0;
}
