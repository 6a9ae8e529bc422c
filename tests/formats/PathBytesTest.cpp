// File access by any name the directory holds: bytes, links, NULs.
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/NativeNames.h"
#include "formats/DailyLog.h"
#include "formats/RoomFile.h"
#include "tests/support/StorageFixture.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// These bytes are not valid UTF-8, so the name is kept as a QByteArray and passed to the native
// functions without a detour through QString.
const QByteArray kShiftJisName("\x83\x54\x83\x93\x83\x76\x83\x8B.dat"); // サンプル.dat

// Creates or overwrites a file by its raw name. A failed ASSERT leaves only this helper, so the
// calling test carries on with the file missing or incomplete.
void writeNative(const QByteArray& path, const QByteArray& data) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
    ::close(fd);
}

// lstat looks at the name itself, so a link counts as existing even when its target does not.
bool existsNative(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

struct PathBytes : StorageFixture {
    // Names are appended directly, which relies on DataDir ending in a slash.
    QByteArray dataDir() const { return QFile::encodeName(state.DataDir); }
};

TEST_F(PathBytes, AShiftJisNamedFileIsListedReadRenamedAndDeleted) {
    writeNative(dataDir() + kShiftJisName, fixture(u"storage/sample_room.dat"_s));
    writeNative(dataDir() + "b.dat", "x");
    writeNative(dataDir() + ".hidden", "x");
    writeNative(dataDir() + ".parlevo-Ab12Cd", "x"); // the atomic writer's temporary file
    const FileEntries list = listFileEntries(state.DataDir);
    ASSERT_EQ(list.error, 0);
    // Four files were written and three are listed: the atomic writer's temporary name is left
    // out, while an ordinary hidden file stays.
    ASSERT_EQ(list.entries.size(), 3);
    EXPECT_EQ(list.entries[0].shown, u".hidden"_s);
    EXPECT_EQ(list.entries[1].shown, u"b.dat"_s);
    EXPECT_EQ(list.entries[2].shown, u"サンプル.dat"_s);
    // shown is for display and native is the exact name on disk; opening, renaming or deleting has
    // to use the latter.
    EXPECT_EQ(list.entries[2].native, kShiftJisName);

    const RoomFileContents room = readRoomFileNative(m, kShiftJisName);
    EXPECT_EQ(room.error, 0);
    EXPECT_EQ(room.title, u"初心者"_s);

    EXPECT_EQ(renameNativeFile(dataDir() + kShiftJisName, dataDir() + "\x83\x54.dat"), 0);
    EXPECT_TRUE(existsNative(dataDir() + "\x83\x54.dat"));
    EXPECT_EQ(removeNativeFile(dataDir() + "\x83\x54.dat"), 0);
    EXPECT_FALSE(existsNative(dataDir() + "\x83\x54.dat"));
    // The file is already gone, so the second removal reports 53.
    EXPECT_EQ(removeNativeFile(dataDir() + "\x83\x54.dat"), 53);
}

TEST_F(PathBytes, ANulInAPathIsABadFileName) {
    // The literal is split because "\0" followed by 0103 would be read as the longer octal escape
    // \001 and then 03. The _s suffix takes the literal's length, so the NUL stays in the string.
    const QString withNul = state.LogDir + u"2025\0"_s + u"0103.txt"_s;
    EXPECT_EQ(probeRead(withNul), 52);
    EXPECT_EQ(readWholeFile(withNul).error, 52);
    EXPECT_EQ(writeFileAtomically(withNul, "x"), 52);
    EXPECT_EQ(removeFile(withNul), 52);
    EXPECT_EQ(renameFile(withNul, state.LogDir + u"b"_s), 52);
    EXPECT_EQ(makeDirectory(withNul), 52);
    EXPECT_FALSE(pathExists(withNul));
    // A system call stops at the first NUL and would have acted on "2025". The empty directory
    // shows that the path was refused before reaching one.
    EXPECT_EQ(entries(u"log"_s), QStringList()); // nothing under the shorter name "2025"
    state.LogPath = withNul;
    EXPECT_EQ(WriteTodayLog(state, u"text"_s, known), 52);
    EXPECT_EQ(entries(u"log"_s), QStringList());
}

TEST_F(PathBytes, WritingThroughADanglingLinkCreatesItsTarget) {
    struct Case {
        const char* what;
        QByteArray target; // as the link holds it
        QString written;   // where the bytes land, relative to the application directory
    } const cases[] = {
        {"absolute", QFile::encodeName(state.AppDir) + "elsewhere.txt", u"elsewhere.txt"_s},
        {"relative", "../kept.txt", u"kept.txt"_s},
        {"through a second link", "second", u"second-target.txt"_s},
    };
    ASSERT_EQ(::symlink("second-target.txt", QFile::encodeName(state.AppDir + u"second"_s).constData()), 0);
    // The third case runs through a chain: the log link leads to log/second, that to ../second in
    // the application directory, and that to second-target.txt. Each relative target is resolved
    // from the directory of the link that holds it.
    ASSERT_EQ(::symlink("../second", QFile::encodeName(state.LogDir + u"second"_s).constData()), 0);
    for (const Case& c : cases) {
        const QString link = state.LogDir + u"20250103.txt"_s;
        ::unlink(QFile::encodeName(link).constData());
        // The previous case's link is unlinked first, since symlink fails on an existing name.
        // Unlinking takes away the link and not the file written through it.
        ASSERT_EQ(::symlink(c.target.constData(), QFile::encodeName(link).constData()), 0) << c.what;
        EXPECT_EQ(WriteTodayLog(state, u"day"_s, known), 0) << c.what;
        struct stat st;
        ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what << ": the link stays a link";
        EXPECT_EQ(dir.read(c.written), QByteArray("day\r\n")) << c.what;
    }
}

TEST_F(PathBytes, ALinkIntoAMissingDirectoryIsPathNotFound) {
    const QString link = state.LogDir + u"20250103.txt"_s;
    ASSERT_EQ(::symlink("/nonexistent-dir/x.txt", QFile::encodeName(link).constData()), 0);
    // The missing target file could be created, but not the directory it would lie in, so the
    // write fails with 76.
    EXPECT_EQ(writeFileAtomically(link, "x"), 76);
}

} // namespace
