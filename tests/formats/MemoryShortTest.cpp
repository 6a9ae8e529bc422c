// A file that can be read but not decoded in the memory there (300 MB under a limit of some
// 512 MB more than the test holds) is answered as an unreadable one, in each place it is read.
#include "durability/FileErrors.h"
#include "formats/DailyLog.h"
#include "formats/RoomFile.h"
#include "formats/SettingsFile.h"
#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/StorageFixture.h"

#include <QFile>
#include <unistd.h>

using namespace parlevo;
using test::StorageFixture;

namespace {

constexpr off_t kFileBytes = off_t(300) << 20; // 600 MB decoded

struct MemoryShort : StorageFixture {
    /** A file of kFileBytes at relative (sparse: quick to make, read as zeros). */
    bool makeLarge(const QString& relative) {
        dir.write(relative, QByteArray("x"));
        return ::truncate(QFile::encodeName(dir.file(relative)).constData(), kFileBytes) == 0;
    }
};

TEST_F(MemoryShort, AFileThatCannotBeDecodedIsUnreadable) {
    if (!test::kAddressSpaceLimitWorks)
        GTEST_SKIP() << "the sanitizer build holds no address space to spare";
    makeSampleRoom(state);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!makeLarge(QStringLiteral("data/sample.dat")) || !makeLarge(QStringLiteral("init.ini")) ||
                !makeLarge(QStringLiteral("log/20250103.txt")) ||
                !test::limitAddressSpaceTo(qint64(512) << 20))
                std::_Exit(2);
            if (ReadRoomFile(m, QStringLiteral("sample.dat")).error != FileError::DeviceIO)
                std::_Exit(3);
            state.DataFileName = QStringLiteral("other.dat");
            ReadSettings(state);
            if (state.DataFileName != "sample.dat" || state.LogFontSize != "9") // the defaults
                std::_Exit(4);
            KnownFiles known;
            FileDigest read;
            if (LoadTodayLog(m, known, &read) != NewLogText(m) || read.read)
                std::_Exit(5);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
