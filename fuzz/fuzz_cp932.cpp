// CP932 both ways: any bytes read and written back are the same bytes; any text written,
// read and written again gives the same bytes.
#include "core/Cp932.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace parlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = fromCp932(bytes);
    if (text.size() > bytes.size() || toCp932(text) != bytes)
        std::abort();

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    const QByteArray written = toCp932(units);
    if (toCp932(fromCp932(written)) != written)
        std::abort();
    return 0;
}
