#pragma once
#include <QString>
#include <functional>

namespace parlevo {

/** Error numbers that every file operation reports (0 is success). */
namespace FileError {
constexpr int None = 0;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int DeviceIO = 57;
constexpr int DiskFull = 61;
constexpr int InputPastEnd = 62;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
} // namespace FileError

/**
 * Maps an errno value to the numbers above. ENOENT means 76 when the directory of path is
 * missing and 53 when only the file is.
 */
int errorFromErrno(int err, const QString& path);

/** The words an error number is told in to the user ("アクセスが拒否されました" for 70). */
QString fileErrorWording(int error);

/** The file operations that the fault seam can make fail. */
enum class FileOp { OpenRead, OpenWrite, Write, Rename, Remove, MakeDir, List };

/**
 * Fault seam for tests: when a hook is set, every operation first asks it; a non-zero
 * answer is reported as that operation's error, without touching the file system.
 * Tests use it to reach 70 and write failures, which root's permissions never give. The
 * program never sets one. It is swapped and read whole, so the journal's thread may run an
 * operation while a test sets or clears it.
 */
using FileFaultHook = std::function<int(FileOp op, const QString& path)>;
void setFileFaultHook(FileFaultHook hook);
/** The hook's answer for op on path, or 0. */
int injectedFault(FileOp op, const QString& path);

/** Sets a hook for the lifetime of the object (tests). */
class ScopedFileFault {
public:
    explicit ScopedFileFault(FileFaultHook hook) { setFileFaultHook(std::move(hook)); }
    ~ScopedFileFault() { setFileFaultHook({}); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

} // namespace parlevo
