// The record reader on any text: it ends, reads only what is there, and fails for good after
// the end; the fields it gives, written as string fields, read back the same.
#include "core/Cp932.h"
#include "formats/RecordFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace parlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int perStatement = 1 + data[0] % 8;
    const QString text = fromCp932(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));

    RecordReader reader(text);
    QStringList fields;
    qsizetype fieldChars = 0;
    for (;;) {
        QList<QString> values(perStatement);
        QList<QString*> targets;
        for (QString& v : values)
            targets << &v;
        const int before = reader.fieldsRead();
        const int error = reader.ReadFields(targets);
        const int given = reader.fieldsRead() - before;
        if (given < 0 || given > perStatement || (error == 0) != (given == perStatement))
            std::abort();
        for (int i = 0; i < given; ++i) {
            fields << values[i];
            fieldChars += values[i].size();
        }
        if (error != 0) {
            if (error != 62)
                std::abort();
            break;
        }
        if (reader.fieldsRead() > text.size() + 1)
            std::abort(); // every field but an empty last one takes at least one character
    }
    if (fieldChars > text.size())
        std::abort();
    QString dummy;
    if (reader.ReadFields({&dummy}) != 62 || !dummy.isEmpty())
        std::abort();

    // Fields without a double quote survive being written as strings, through CP932.
    RecordWriter writer;
    QStringList writable;
    for (const QString& f : fields) {
        if (f.contains(QLatin1Char('"')))
            continue;
        writable << f;
        writer.WriteRecord({f});
        const double n = leadingNumber(f);
        if (std::isfinite(n) && leadingNumber(formatNumber(n)) != n)
            std::abort();
    }
    RecordReader again(fromCp932(toCp932(writer.text())));
    for (const QString& f : writable) {
        QString back;
        if (again.ReadFields({&back}) != 0 || back != f)
            std::abort();
    }
    return 0;
}
