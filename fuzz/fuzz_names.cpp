// File names as bytes and stored names: any bytes a directory may hold come back from their
// text form; the shown form and the stored-name rule take any text without a fault.
#include "core/Cp932.h"
#include "durability/NativeNames.h"
#include "formats/StoredNames.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace parlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray back;
    const bool hasNul = bytes.contains('\0');
    if (nativePath(fromNativeName(bytes), back) == hasNul || (!hasNul && back != bytes))
        std::abort();
    if (shownName(bytes).isEmpty() != bytes.isEmpty())
        std::abort();
    // A name that is text, written in its reference form, reads back as itself ("&" left out:
    // the name may hold what reads as a reference of its own).
    const QString name = fromNativeName(bytes);
    if (shownName(bytes) == name && !name.contains(u'&') &&
        decodeCharacterReferences(fromCp932(toCp932(referenceForm(name)))) != name)
        std::abort();

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    (void)decodeCharacterReferences(units);
    // What is stored reads back as itself: the round-trip form is stable.
    const QString stored = storedForm(units);
    if (storedForm(stored) != stored)
        std::abort();
    (void)unstorableCharacters(units);
    return 0;
}
