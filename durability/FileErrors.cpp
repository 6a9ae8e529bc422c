#include "durability/FileErrors.h"

#include "durability/NativeNames.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace parlevo {

namespace {

/**
 * The hook a test set, read by whichever thread runs a file operation (the journal's among
 * them): swapped and read whole, so a test that sets or clears it never races with a reader.
 */
std::atomic<std::shared_ptr<const FileFaultHook>>& hookSlot() {
    static std::atomic<std::shared_ptr<const FileFaultHook>> hook;
    return hook;
}

/** Whether the directory part of path (everything before its last "/") is a directory. */
bool directoryOfPathExists(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return true; // relative to the working directory, which exists
    const QString dir = slash == 0 ? QStringLiteral("/") : path.left(slash);
    QByteArray bytes;
    struct stat st;
    return nativePath(dir, bytes) && ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

int errorFromErrno(int err, const QString& path) {
    switch (err) {
    case 0:
        return FileError::None;
    case ENOENT:
        return directoryOfPathExists(path) ? FileError::FileNotFound : FileError::PathNotFound;
    case ENOTDIR:
        return FileError::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EISDIR:
        return FileError::PermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
        return FileError::BadFileName;
    case ENOSPC:
        return FileError::DiskFull;
    case EFBIG: // past the file-size limit (ulimit -f), with room left on the disk
        return FileError::DeviceIO;
    default:
        return FileError::DeviceIO;
    }
}

QString fileErrorWording(int error) {
    switch (error) {
    case 52:
        return QStringLiteral("ファイル名が正しくありません");
    case 53:
        return QStringLiteral("ファイルが見つかりません");
    case 61:
        return QStringLiteral("ディスクの空き容量が足りません");
    case 70:
        return QStringLiteral("アクセスが拒否されました");
    case 76:
        return QStringLiteral("パスが見つかりません");
    default:
        return QStringLiteral("入出力エラーです");
    }
}

void setFileFaultHook(FileFaultHook hook) {
    hookSlot().store(hook ? std::make_shared<const FileFaultHook>(std::move(hook)) : nullptr);
}

int injectedFault(FileOp op, const QString& path) {
    const std::shared_ptr<const FileFaultHook> hook = hookSlot().load();
    return hook ? (*hook)(op, path) : 0;
}

} // namespace parlevo
