/*
 * Exercises the file layer against a real temporary folder: reading whole files and stretches,
 * atomic writing, making, removing, renaming and listing. Failures come back as small numbers, for
 * example 53 for a missing file, 76 for a missing folder and 70 for refused access, and the tests
 * pin both the number and what is left on disk. Some failures are real, made with limits, modes or
 * odd file types, and others are injected through ScopedFileFault, whose callback sees an
 * operation before it takes effect. The atomic write tests share one rule: after a failure the old
 * content is intact and no temporary file remains.
 */
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <gtest/gtest.h>
#include <mutex>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace parlevo;
using test::TempAppDir;

namespace {

// The mask strips the file type and keeps the permission bits along with setuid, setgid and
// sticky. A failed stat gives a value that no real mode equals.
mode_t modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Hidden entries are included, so a leftover temporary file shows up even if its name starts with
// a dot.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// ENOENT alone does not say what is missing, so the path decides: 53 when its folder exists, 76
// when the folder is missing too. The other codes are tried with the existing folder only.
TEST(FileErrors, ErrnoMapping) {
    TempAppDir d;
    const QString inExisting = d.file(QStringLiteral("x.txt"));
    const QString inMissing = d.file(QStringLiteral("missing/x.txt"));
    struct Case {
        int err;
        QString path;
        int number;
    } cases[] = {
        {ENOENT, inExisting, 53},       {ENOENT, inMissing, 76},   {ENOTDIR, inExisting, 76},
        {EACCES, inExisting, 70},       {EPERM, inExisting, 70},   {EROFS, inExisting, 70},
        {EBUSY, inExisting, 70},        {ETXTBSY, inExisting, 70}, {EISDIR, inExisting, 70},
        {ENAMETOOLONG, inExisting, 52}, {EINVAL, inExisting, 52},  {EILSEQ, inExisting, 52},
        {ENOSPC, inExisting, 61},       {EIO, inExisting, 57},     {EFBIG, inExisting, 57},
        {EEXIST, inExisting, 57},       {0, inExisting, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorFromErrno(c.err, c.path), c.number) << c.err << " " << c.path.toStdString();
}

TEST(FileAccess, OpeningForReading) {
    TempAppDir d;
    d.write(QStringLiteral("file.txt"), "x");
    QDir().mkpath(d.file(QStringLiteral("sub")));
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"file.txt", 0},
        {"missing.txt", 53},
        {"nodir/missing.txt", 76},
        {"file.txt/inside.txt", 76}, // a path through a regular file
        {"sub", 70},                 // a directory where a file is expected
        {"sub/", 70},
    };
    // probeRead and readWholeFile must agree on each path, so that a probe foretells what the read
    // will report. On failure the bytes must be empty.
    for (const auto& c : cases) {
        const QString p = d.file(QString::fromLatin1(c.path));
        EXPECT_EQ(probeRead(p), c.error) << c.path;
        const FileBytes f = readWholeFile(p);
        EXPECT_EQ(f.error, c.error) << c.path;
        EXPECT_EQ(f.bytes, c.error ? QByteArray() : QByteArray("x")) << c.path;
    }
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero has no end.
    // Without the refusal of anything but regular files, this test would hang.
    const QString fifo = d.file(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(probeRead(fifo), 70); // refused at once, never waits for a writer
    EXPECT_EQ(readWholeFile(QStringLiteral("/dev/zero")).error, 70);
}

TEST(FileAccess, ReadsTheWholeFile) {
    TempAppDir d;
    // The odd seven bytes keep the size off any block boundary. The pattern repeats after 251
    // bytes, a prime, so a block that is lost, repeated or moved by a power of two would not
    // match.
    QByteArray big(3 * 1024 * 1024 + 7, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 % 251);
    d.write(QStringLiteral("big.bin"), big);
    d.write(QStringLiteral("empty.bin"), QByteArray());
    EXPECT_EQ(readWholeFile(d.file(QStringLiteral("big.bin"))).bytes, big);
    // An empty file and a failed read both give empty bytes; the error number tells them apart.
    const FileBytes empty = readWholeFile(d.file(QStringLiteral("empty.bin")));
    EXPECT_EQ(empty.error, 0);
    EXPECT_TRUE(empty.bytes.isEmpty());
}

// The number of stretches is the size divided by the stretch length, rounded up and at least one.
// For the first case that is 8 / 3, so three. The cut for i = 1 looks from offset 3, finds the
// line feed at 5 and falls at 6; the cut for i = 2 finds none from 6 and falls at the end, which
// leaves the last stretch empty.
TEST(FileAccess, ReadsATextInStretchesCutJustAfterLineFeeds) {
    TempAppDir d;
    const struct {
        const char* bytes;
        qsizetype stretch;
        QList<QByteArray> stretches;
    } cases[] = {
        {"ab\ncd\nef", 3, {"ab\ncd\n", "ef", ""}}, // each cut just after the first line feed at or past 3 × i
        {"ab\nc\nd\nef\n", 3, {"ab\nc\n", "d\n", "ef\n", ""}},
        {"abcdefgh\nij",
         2,
         {"abcdefgh\n", "", "", "", "ij", ""}}, // a line longer than stretches: the first reads on
        {"abcdefgh", 3, {"abcdefgh", "", ""}},  // no line feed: the first reads on to the end
        {"\n\n\n\n", 1, {"\n\n", "\n", "\n", ""}},
        {"abc", 8, {"abc"}},
        {"", 3, {""}},
    };
    for (const auto& c : cases) {
        d.write(QStringLiteral("text.bin"), c.bytes);
        // The cuts depend on the bytes and the stretch length alone, so one thread and four must
        // give the same list.
        for (const std::size_t threads : {1, 4}) {
            QList<QByteArray> stretches;
            std::mutex taking;
            const int error = readTextInStretches(
                d.file(QStringLiteral("text.bin")), c.stretch, threads,
                [&](std::size_t count) { stretches.resize(qsizetype(count)); },
                [&](std::size_t i, QByteArrayView bytes) {
                    // Stretches may arrive on several threads at once and in any order. The lock
                    // protects the list, the index puts each one in its place, and the bytes are
                    // copied because a view does not own them.
                    std::lock_guard lock(taking);
                    stretches[qsizetype(i)] = bytes.toByteArray();
                });
            EXPECT_EQ(error, 0);
            EXPECT_EQ(stretches, c.stretches)
                << c.bytes << " in stretches of " << c.stretch << " on " << threads;
        }
    }
    // Its failures are readWholeFile's.
    QDir().mkpath(d.file(QStringLiteral("folder")));
    // A file that cannot be opened must be reported before either callback runs, so being called
    // at all is a failure here.
    const auto begin = [](std::size_t) { ADD_FAILURE() << "nothing to begin"; };
    const auto none = [](std::size_t, QByteArrayView) { ADD_FAILURE() << "no stretch"; };
    EXPECT_EQ(readTextInStretches(d.file(QStringLiteral("missing.bin")), 3, 4, begin, none), 53);
    EXPECT_EQ(readTextInStretches(d.file(QStringLiteral("folder")), 3, 4, begin, none), 70);
    // The seam refuses just the opening for reading; returning 0 lets other operations go on.
    ScopedFileFault fault([](FileOp op, const QString&) { return op == FileOp::OpenRead ? 70 : 0; });
    EXPECT_EQ(readTextInStretches(d.file(QStringLiteral("text.bin")), 3, 4, begin, none), 70);
}

// Memory that cannot be had while stretches are taken ends the read as a failure to read (57),
// with no stretch begun after it and every thread stopped.
TEST(FileAccess, AStretchThatCannotBeTakenEndsTheRead) {
    TempAppDir d;
    // 4000 line feeds in stretches of 10 make 400 stretches, enough to tell an early stop from a
    // full run.
    d.write(QStringLiteral("lines.txt"), QByteArray(4000, '\n'));
    // On one thread the stretches come in order: the sixth fails, and none comes after it.
    std::atomic<int> taken{0};
    auto failAtTheSixth = [&](std::size_t i, QByteArrayView) {
        // Counted before the throw, so the failing stretch is included: indexes 0 to 5 make six.
        ++taken;
        if (i == 5)
            throw std::bad_alloc();
    };
    EXPECT_EQ(readTextInStretches(
                  d.file(QStringLiteral("lines.txt")), 10, 1, [](std::size_t) {}, failAtTheSixth),
              57);
    EXPECT_EQ(taken.load(), 6) << "no further stretch begun";
    // On four, the others end with the stretch they hold: far from all 400 of them, though each
    // takes a millisecond (the failure is seen within microseconds).
    taken = 0;
    EXPECT_EQ(readTextInStretches(
                  d.file(QStringLiteral("lines.txt")), 10, 4, [](std::size_t) {},
                  [&](std::size_t i, QByteArrayView bytes) {
                      // The failing stretch does not sleep, so its failure comes while the other
                      // threads are still busy with their first few.
                      if (i != 5)
                          QThread::msleep(1);
                      failAtTheSixth(i, bytes);
                  }),
              57);
    EXPECT_LT(taken.load(), 100) << "no further stretch begun";
}

/** How many of this process's descriptors hold a file whose last name is gone. */
int descriptorsOfRemovedFiles() {
    int count = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        char target[4096];
        // Linux adds " (deleted)" to the link target of a descriptor whose file was unlinked or
        // replaced by a rename. readlink does not end the text with a zero byte, so the length it
        // returns is used; unused descriptors give -1 and are not counted.
        const ssize_t n =
            ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), target, sizeof target);
        count += n > 0 && QByteArray(target, n).endsWith(" (deleted)") ? 1 : 0;
    }
    return count;
}

// A large file replaced is held open across the rename and let go on a thread of its own: the
// new bytes are in place when the write returns, and the old file is not held for long.
TEST(FileAccess, ALargeFileReplacedIsLetGoAfterTheRename) {
    TempAppDir d;
    const QString path = d.file(QStringLiteral("large.txt"));
    // Measured first, because the process may already hold removed files that have nothing to do
    // with this test.
    const int before = descriptorsOfRemovedFiles();
    for (const qsizetype size : {qsizetype(1) << 10, qsizetype(9) << 20}) { // closed here, or on a thread
        d.write(QStringLiteral("large.txt"), QByteArray(size, 'o'));
        ASSERT_EQ(writeFileAtomically(path, QByteArray("new")), 0);
        EXPECT_EQ(readWholeFile(path).bytes, "new");
        // Closing on another thread has no signal to wait for, so this polls for up to 500 × 10
        // ms, five seconds, and stops as soon as the count is back.
        for (int i = 0; i < 500 && descriptorsOfRemovedFiles() > before; ++i)
            QThread::msleep(10);
        EXPECT_EQ(descriptorsOfRemovedFiles(), before) << "the old file of " << size << " bytes is let go";
    }
}

TEST(FileAccess, FaultSeamReachesEveryOperation) {
    TempAppDir d;
    d.write(QStringLiteral("a.txt"), "old");
    const QString a = d.file(QStringLiteral("a.txt"));
    QList<FileOp> asked;
    // Refuses everything and notes the order of the questions. Each call below must ask before it
    // touches the disk and stop at the first refusal, which is why the write shows OpenWrite but
    // no Write or Rename.
    ScopedFileFault fault([&](FileOp op, const QString&) {
        asked << op;
        return 70;
    });
    EXPECT_EQ(probeRead(a), 70);
    EXPECT_EQ(readWholeFile(a).error, 70);
    EXPECT_EQ(writeFileAtomically(a, "new"), 70);
    EXPECT_EQ(makeDirectory(d.file(QStringLiteral("newdir"))), 70);
    EXPECT_EQ(removeFile(a), 70);
    EXPECT_EQ(renameFile(a, d.file(QStringLiteral("b.txt"))), 70);
    EXPECT_EQ(listFileEntries(d.path()).error, 70);
    EXPECT_EQ(asked, (QList<FileOp>{FileOp::OpenRead, FileOp::OpenRead, FileOp::OpenWrite, FileOp::MakeDir,
                                    FileOp::Remove, FileOp::Rename, FileOp::List}));
    // The disk must be as it was: old content in place, nothing made, nothing renamed.
    EXPECT_EQ(d.read(QStringLiteral("a.txt")), "old");
    EXPECT_FALSE(d.exists(QStringLiteral("newdir")));
    EXPECT_FALSE(d.exists(QStringLiteral("b.txt")));
}

TEST(AtomicWrite, CreatesAndReplaces) {
    TempAppDir d;
    const QString p = d.file(QStringLiteral("f.txt"));
    EXPECT_EQ(writeFileAtomically(p, "first, longer content"), 0);
    EXPECT_EQ(d.read(QStringLiteral("f.txt")), "first, longer content");
    // Shorter than the content before it, so bytes left over from the old file would show at the
    // end.
    EXPECT_EQ(writeFileAtomically(p, "second"), 0);
    EXPECT_EQ(d.read(QStringLiteral("f.txt")), "second");
    EXPECT_EQ(writeFileAtomically(p, QByteArray()), 0);
    EXPECT_EQ(d.read(QStringLiteral("f.txt")), QByteArray());
    EXPECT_EQ(entriesOf(d.path()), QStringList{QStringLiteral("f.txt")}); // no temporary left
}

TEST(AtomicWrite, FailuresAtOpening) {
    TempAppDir d;
    d.write(QStringLiteral("plain"), "x");
    QDir().mkpath(d.file(QStringLiteral("sub")));
    struct Case {
        const char* path;
        int error;
    } cases[] = {
        {"nodir/f.txt", 76}, {"plain/f.txt", 76}, // a path through a regular file
        {"sub", 70},                              // a directory where the file should be
        {"sub/", 70},        {"nodir/", 76},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeFileAtomically(d.file(QString::fromLatin1(c.path)), "new"), c.error) << c.path;
    // 300 characters exceed the usual limit of 255 for one name, which counts as a bad name and
    // not as a missing file.
    EXPECT_EQ(writeFileAtomically(d.file(QString(300, QLatin1Char('n'))), "new"), 52);
    EXPECT_EQ(d.read(QStringLiteral("plain")), "x");
    // A refused write must not leave a temporary file behind, neither beside the target nor inside
    // the folder that was named as one.
    EXPECT_EQ(entriesOf(d.path()), (QStringList{QStringLiteral("plain"), QStringLiteral("sub")}));
    EXPECT_TRUE(entriesOf(d.file(QStringLiteral("sub"))).isEmpty());
}

// A directory whose path, with the file's name, just fits PATH_MAX: the temporary file is
// named within the directory, so it takes no longer path than the file itself.
TEST(AtomicWrite, APathThatJustFitsIsWrittenAndOneTooLongIsABadName) {
    TempAppDir d;
    const QString name = QStringLiteral("init.ini");
    QString dir = d.path();
    // PATH_MAX counts the closing zero byte, so the longest usable path has PATH_MAX - 1
    // characters. Each round adds a slash and at most 200 letters, which stays below the limit for
    // one name. With 450 characters to fill, the rounds add 201, 201 and 48.
    while (dir.size() + 1 + name.size() < PATH_MAX - 1) {
        const qsizetype room = PATH_MAX - 1 - (dir.size() + 1 + name.size()) - 1; // "/" before the level
        dir += QLatin1Char('/') + QString(std::min<qsizetype>(room, 200), QLatin1Char('d'));
    }
    ASSERT_EQ((dir + QLatin1Char('/') + name).size(), PATH_MAX - 1); // the longest path there is
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(writeFileAtomically(dir + QLatin1Char('/') + name, "settings"), 0);
    // Written twice because creating and replacing may take different steps, and both have to work
    // at this length.
    EXPECT_EQ(writeFileAtomically(dir + QLatin1Char('/') + name, "replaced"), 0);
    QFile written(dir + QLatin1Char('/') + name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "replaced");
    EXPECT_EQ(entriesOf(dir), QStringList{name}); // no temporary left

    // One more character in the name goes past the limit, and the failed write must leave the
    // existing file alone.
    EXPECT_EQ(writeFileAtomically(dir + QStringLiteral("/init.ini2"), "x"), 52);
    EXPECT_EQ(entriesOf(dir), QStringList{name});
}

TEST(AtomicWrite, FailurePartWayKeepsTheOldFile) {
    TempAppDir d;
    d.write(QStringLiteral("f.txt"), "old content");
    const QString p = d.file(QStringLiteral("f.txt"));
    for (FileOp failing : {FileOp::Write, FileOp::Rename}) {
        // Stays -1 if the fault is never reached or finds no temporary file, so the size check
        // below also proves that the failure happened at the intended moment.
        qint64 tempSizeAtFault = -1;
        ScopedFileFault fault([&](FileOp op, const QString&) {
            if (op != failing)
                return 0;
            // Runs inside the fault, while the write is under way: whatever stands beside f.txt is
            // then the temporary file.
            for (const QString& name : entriesOf(d.path()))
                if (name != QLatin1String("f.txt"))
                    tempSizeAtFault = QFileInfo(d.file(name)).size();
            return 61;
        });
        EXPECT_EQ(writeFileAtomically(p, QByteArray(1000, 'n')), 61);
        // At the Write fault half of the 1000 bytes are on disk; at the Rename fault all of them
        // are, and just the swap is missing.
        EXPECT_EQ(tempSizeAtFault, failing == FileOp::Write ? 500 : 1000); // really part-way
        EXPECT_EQ(d.read(QStringLiteral("f.txt")), "old content");
        EXPECT_EQ(entriesOf(d.path()), QStringList{QStringLiteral("f.txt")});
    }
}

TEST(AtomicWrite, RealWriteFailurePartWay) {
    // The file size limit holds for root too: writing past it fails with EFBIG.
    TempAppDir d;
    d.write(QStringLiteral("f.txt"), "old content");
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Lowers the soft limit alone. The hard limit stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. Ignoring it before the limit is lowered makes the write
    // return EFBIG instead, which is reported as 57.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the handler are restored, so the small
    // limit affects nothing but this write.
    const int error = writeFileAtomically(d.file(QStringLiteral("f.txt")), QByteArray(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, 57);
    EXPECT_EQ(d.read(QStringLiteral("f.txt")), "old content");
    EXPECT_EQ(entriesOf(d.path()), QStringList{QStringLiteral("f.txt")});
}

TEST(AtomicWrite, PermissionsOfNewAndReplacedFiles) {
    TempAppDir d;
    const QString fresh = d.file(QStringLiteral("fresh.txt"));
    // The mask belongs to the whole process, so it is saved here and put back at the end. The
    // checks in between are EXPECTs, which do not return early and skip that. A new file gets 0666
    // without the masked bits: 027 leaves 0640, and 022 leaves 0644.
    const mode_t oldMask = ::umask(027);
    EXPECT_EQ(writeFileAtomically(fresh, "x"), 0);
    ::umask(022);
    EXPECT_EQ(modeOf(fresh), mode_t(0640)); // a file that exists keeps its mode
    const QString other = d.file(QStringLiteral("other.txt"));
    EXPECT_EQ(writeFileAtomically(other, "x"), 0);
    EXPECT_EQ(modeOf(other), mode_t(0644));
    ::chmod(QFile::encodeName(other).constData(), 0604);
    // With the mask at 022 a new file would get 0644, so finding 0604 afterwards shows that the
    // mode was taken over from the replaced file.
    EXPECT_EQ(writeFileAtomically(other, "y"), 0);
    EXPECT_EQ(modeOf(other), mode_t(0604));
    ::umask(oldMask);
}

TEST(AtomicWrite, ReadOnlyFileIsRefused) {
    // The rename would get past the file's mode; the write must be refused as opening it would be.
    // Root may write any file, so the write runs in a child process as an ordinary user.
    TempAppDir d;
    d.write(QStringLiteral("ro.txt"), "old");
    // The folder is opened to everyone and the file made read-only, so the child could create and
    // rename files there. A refusal can then come only from the mode of the file itself.
    const QString ro = d.file(QStringLiteral("ro.txt"));
    ::chmod(QFile::encodeName(d.path()).constData(), 0777);
    ::chmod(QFile::encodeName(ro).constData(), 0444);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped first, since after setuid the process would no longer have the
        // right to change it. Exit code 1 marks a failed drop and cannot be mistaken for the
        // expected 70.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(1);
        ::_exit(writeFileAtomically(ro, "new"));
    }
    int status = 0;
    // The child leaves through _exit, which runs no destructors, so it does not clean up the
    // folder the parent still needs. Its exit status carries the error number, which fits in the
    // eight bits available.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 70);
    EXPECT_EQ(d.read(QStringLiteral("ro.txt")), "old");
    EXPECT_EQ(entriesOf(d.path()), QStringList{QStringLiteral("ro.txt")});
}

TEST(AtomicWrite, SymbolicLinkKeepsPointingAtTheReplacedFile) {
    TempAppDir d;
    QDir().mkpath(d.file(QStringLiteral("real")));
    d.write(QStringLiteral("real/target.txt"), "old");
    ASSERT_TRUE(QFile::link(d.file(QStringLiteral("real/target.txt")), d.file(QStringLiteral("link.txt"))));
    // Renaming over the link itself would turn it into a regular file and leave the target old.
    // The write has to go to the file the link points at.
    EXPECT_EQ(writeFileAtomically(d.file(QStringLiteral("link.txt")), "new"), 0);
    EXPECT_TRUE(QFileInfo(d.file(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(d.read(QStringLiteral("real/target.txt")), "new");
}

TEST(FileAccess, MakeRemoveRename) {
    TempAppDir d;
    EXPECT_EQ(makeDirectory(d.file(QStringLiteral("log/"))), 0);
    EXPECT_TRUE(QFileInfo(d.file(QStringLiteral("log"))).isDir());
    // An existing folder counts as success, so callers can ask for it without checking first.
    EXPECT_EQ(makeDirectory(d.file(QStringLiteral("log"))), 0); // already there
    // Just the last level is made; the missing parent a is an error and not created along the way.
    EXPECT_EQ(makeDirectory(d.file(QStringLiteral("a/b/"))), 76);
    d.write(QStringLiteral("plain"), "x");
    // The name is taken by a regular file, so unlike an existing folder this is a failure.
    EXPECT_EQ(makeDirectory(d.file(QStringLiteral("plain"))), 57);

    EXPECT_EQ(removeFile(d.file(QStringLiteral("missing"))), 53);
    EXPECT_EQ(removeFile(d.file(QStringLiteral("nodir/missing"))), 76);
    // Folders are refused even when empty, as this one is.
    EXPECT_EQ(removeFile(d.file(QStringLiteral("log"))), 70);
    EXPECT_EQ(removeFile(d.file(QStringLiteral("plain"))), 0);
    EXPECT_FALSE(d.exists(QStringLiteral("plain")));

    d.write(QStringLiteral("a.dat"), "A");
    d.write(QStringLiteral("b.dat"), "B");
    // A plain POSIX rename would silently replace b.dat. Here a taken name is refused, and both
    // files keep their content.
    EXPECT_EQ(renameFile(d.file(QStringLiteral("a.dat")), d.file(QStringLiteral("b.dat"))), 57); // taken
    EXPECT_EQ(d.read(QStringLiteral("a.dat")), "A");
    EXPECT_EQ(d.read(QStringLiteral("b.dat")), "B");
    EXPECT_EQ(renameFile(d.file(QStringLiteral("a.dat")), d.file(QStringLiteral("c.dat"))), 0);
    EXPECT_EQ(d.read(QStringLiteral("c.dat")), "A");
    EXPECT_FALSE(d.exists(QStringLiteral("a.dat")));
    // a.dat was moved away just above, so the source is missing. In the next line the source
    // exists and the target's folder does not, which gives the other number.
    EXPECT_EQ(renameFile(d.file(QStringLiteral("a.dat")), d.file(QStringLiteral("d.dat"))), 53);
    EXPECT_EQ(renameFile(d.file(QStringLiteral("c.dat")), d.file(QStringLiteral("nodir/d.dat"))), 76);
    EXPECT_TRUE(pathExists(d.file(QStringLiteral("c.dat"))));
    EXPECT_TRUE(pathExists(d.file(QStringLiteral("log"))));
    EXPECT_FALSE(pathExists(d.file(QStringLiteral("a.dat"))));
}

TEST(FileAccess, ListsRegularFilesSorted) {
    TempAppDir d;
    d.write(QStringLiteral("data/b.dat"), "");
    d.write(QStringLiteral("data/A.dat"), "");
    d.write(QStringLiteral("data/部屋.dat"), "");
    d.write(QStringLiteral("data/.hidden"), "");
    QDir().mkpath(d.file(QStringLiteral("data/subdir")));
    // One link leads to a file and one to a folder. Links are judged by what they point at:
    // link.dat is listed, dirlink is left out just as subdir is.
    QFile::link(d.file(QStringLiteral("data/b.dat")), d.file(QStringLiteral("data/link.dat")));
    QFile::link(d.file(QStringLiteral("data/subdir")), d.file(QStringLiteral("data/dirlink")));
    auto shown = [](const FileEntries& list) {
        QStringList names;
        for (const FileEntry& e : list.entries)
            names << e.shown;
        return names;
    };
    const FileEntries list = listFileEntries(d.file(QStringLiteral("data/")));
    EXPECT_EQ(list.error, 0);
    EXPECT_EQ(shown(list), (QStringList{".hidden", "A.dat", "b.dat", "link.dat", "部屋.dat"}));
    // The slash at the end of the folder makes no difference to the listing.
    EXPECT_EQ(shown(listFileEntries(d.file(QStringLiteral("data")))), shown(list));
    EXPECT_EQ(listFileEntries(d.file(QStringLiteral("missing/"))).error, 76);
    // Listing a regular file reports the same number as listing a missing folder.
    EXPECT_EQ(listFileEntries(d.file(QStringLiteral("data/b.dat"))).error, 76);
}

} // namespace
