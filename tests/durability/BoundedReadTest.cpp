// Reading a whole file never takes more than kMaxReadBytes.
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "tests/support/TempAppDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace parlevo;
using test::TempAppDir;

namespace {

// The sizes lie far over the limit, one byte over it and well within it. A file that is too large
// must give no bytes at all, not its first part.
TEST(BoundedRead, AFileOverTheLimitIsUnreadable) {
    EXPECT_EQ(kMaxReadBytes, qint64(1) << 30);
    struct Case {
        off_t size;
        int error;
    } cases[] = {
        {off_t(64) << 30, FileError::DeviceIO}, // far larger than memory
        {off_t(kMaxReadBytes) + 1, FileError::DeviceIO},
        {4096, FileError::None},
    };
    TempAppDir d;
    for (const auto& c : cases) {
        const QString path = d.file(QStringLiteral("sparse.bin"));
        d.write(QStringLiteral("sparse.bin"), QByteArray("abc"));
        // Stretches the three bytes to the size under test. The added part is a hole, which reads
        // as zeros and takes up no disk space where the file system supports sparse files.
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), c.size), 0);
        const FileBytes f = readWholeFile(path);
        EXPECT_EQ(f.error, c.error) << c.size;
        EXPECT_EQ(f.bytes.size(), c.error ? 0 : qsizetype(c.size)) << c.size;
        if (!c.error) {
            EXPECT_EQ(f.bytes.left(3), "abc");
            EXPECT_EQ(f.bytes.at(4095), '\0');
        }
    }
}

TEST(BoundedRead, AFileWithoutALengthIsReadUpToTheLimit) {
    // /proc files report a size of 0 and are read to their end.
    const FileBytes f = readWholeFile(QStringLiteral("/proc/self/status"));
    EXPECT_EQ(f.error, 0);
    // A reported size of 0 must not be taken for an empty file.
    EXPECT_TRUE(f.bytes.startsWith("Name:"));
}

} // namespace
