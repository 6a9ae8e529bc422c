#include "app/RunningCopy.h"
#include "tests/support/TempAppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace parlevo;

namespace {

// Runs work on a thread of its own while this thread's event loop serves the listener.
template <typename Work> auto whileServing(Work work) {
    // The async policy forces a real thread. A deferred task would never report ready, and the
    // loop below would not end.
    auto done = std::async(std::launch::async, work);
    // The zero wait only polls. Blocking here would leave the listener unserved and the worker
    // waiting for its timeouts.
    while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done.get();
}

// Sends bytes as a peer of its own and returns everything it is answered until the listener closes.
QByteArray answerTo(const QString& socket, const QByteArray& bytes) {
    // Capturing by reference holds because whileServing does not return before the work has ended.
    return whileServing([&] {
        // Created inside the worker, so the socket belongs to the thread that uses it; the waitFor
        // calls need no event loop there.
        QLocalSocket peer;
        peer.connectToServer(socket);
        // A failed connection gives a text of its own, which cannot pass for the empty answer a
        // refusal is expected to give.
        if (!peer.waitForConnected(5000))
            return QByteArrayLiteral("(not connected)");
        peer.write(bytes);
        peer.waitForBytesWritten(5000);
        QByteArray answer;
        while (peer.state() == QLocalSocket::ConnectedState && peer.waitForReadyRead(5000))
            answer += peer.readAll();
        // Picks up bytes that arrived together with the disconnect, after which the loop no longer
        // runs.
        return answer + peer.readAll();
    });
}

TEST(RunningCopy, OnlyTheExactRequestIsAnswered) {
    const test::TempAppDir dir;
    const QString socket = dir.file(QStringLiteral("s"));
    int calls = 0;
    // The callback counts its calls and reports success each time, since the count is at least 1
    // after the increment.
    RunningCopyListener listener(socket, [&] { return ++calls > 0; });
    ASSERT_TRUE(listener.listening());

    const QByteArray request = "parlevo come-forward 1\n";
    // The refused requests include near misses: extra bytes after the newline, upper case, another
    // number, and 65536 bytes with no newline at all.
    const struct {
        QByteArray sent;
        const char* answer;
        int calls;
    } cases[] = {
        {request, "parlevo forward\n", 1}, {"hello\n", "", 0},
        {request + "more", "", 0},         {request.toUpper(), "", 0},
        {QByteArray(1 << 16, 'x'), "", 0}, {"parlevo come-forward 2\n", "", 0},
    };
    for (const auto& c : cases) {
        // The listener's callback holds a reference to this counter, so the reset makes the count
        // that of one case.
        calls = 0;
        EXPECT_EQ(answerTo(socket, c.sent), QByteArray(c.answer)) << c.sent.left(40).constData();
        EXPECT_EQ(calls, c.calls) << c.sent.left(40).constData();
    }
    // The listener still serves after what it refused.
    EXPECT_TRUE(whileServing([&] { return askRunningCopyForward(socket); }));
    // The last case left the counter at 0, so 1 is this request alone.
    EXPECT_EQ(calls, 1);

    // With nothing to bring forward (the run is ending) the request goes unanswered.
    RunningCopyListener ending(dir.file(QStringLiteral("ending")), [] { return false; });
    EXPECT_EQ(answerTo(dir.file(QStringLiteral("ending")), request), QByteArray());
}

TEST(RunningCopy, TheWindowComesBackFromTheTaskbar) {
    EXPECT_FALSE(bringForward(nullptr)); // nothing shown, no box open
    QWidget window;
    EXPECT_FALSE(bringForward(&window)); // built but not shown yet
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    EXPECT_TRUE(bringForward(&window));
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST(RunningCopy, TheSecondStartSucceedsOnlyOnTheRunningCopysAnswer) {
    const test::TempAppDir dir;
    EXPECT_FALSE(askRunningCopyForward(dir.file(QStringLiteral("nobody"))));

    // Something else listening that answers otherwise, or closes without a word.
    for (const QByteArray& reply : {QByteArray("no\n"), QByteArray()}) {
        // A new server each round: destroying the previous one removes its socket file, which
        // frees the name.
        QLocalServer other;
        ASSERT_TRUE(other.listen(dir.file(QStringLiteral("other"))));
        QObject::connect(&other, &QLocalServer::newConnection, [&] {
            QLocalSocket* peer = other.nextPendingConnection();
            peer->write(reply);
            // Pending bytes are still sent before the connection closes, so "no\n" reaches the
            // asker.
            peer->disconnectFromServer();
        });
        EXPECT_FALSE(whileServing([&] { return askRunningCopyForward(other.fullServerName()); }))
            << reply.constData();
    }
}

/** Binds a socket file at path and never listens, as a killed run leaves it. */
bool leaveSocketFile(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::copy(bytes.begin(), bytes.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

TEST(RunningCopy, TheSecondStartWaitsForACopyThatHasTheLockAndListensLate) {
    // A copy started at the same moment: it has the lock and listens a moment later, at first
    // over the socket file a killed run left; or it never listens (stuck), and the wait ends.
    const struct {
        const char* what;
        bool leftFile;
        int listensAfterMs; // -1: never
        bool answered;
    } cases[] = {
        {"listens within the wait", false, kListenWithinMs - 500, true},
        {"listens within the wait, over a killed run's socket file", true, kListenWithinMs - 500, true},
        {"listens after the wait", false, kListenWithinMs + 700, false},
        {"never listens", false, -1, false},
        {"never listens, a killed run's socket file there", true, -1, false},
    };
    for (const auto& c : cases) {
        const test::TempAppDir dir;
        const QString socket = dir.file(QStringLiteral("s"));
        if (c.leftFile) {
            ASSERT_TRUE(leaveSocketFile(socket)) << c.what;
        }
        int calls = 0;
        std::unique_ptr<RunningCopyListener> listener;
        QObject scope; // the timer goes with it
        if (c.listensAfterMs >= 0)
            QTimer::singleShot(c.listensAfterMs, &scope, [&] {
                listener = std::make_unique<RunningCopyListener>(socket, [&] { return ++calls > 0; });
            });
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(whileServing([&] { return askRunningCopyForward(socket); }), c.answered) << c.what;
        const qint64 elapsed = waited.elapsed();
        EXPECT_EQ(calls, c.answered ? 1 : 0) << c.what;
        if (!c.answered) {
            EXPECT_GE(elapsed, kListenWithinMs) << c.what;
            EXPECT_LT(elapsed, kListenWithinMs + 1500) << c.what << ": the wait does not hang";
        }
    }
}

TEST(RunningCopy, ASocketLeftByAKilledRunIsTakenOver) {
    const test::TempAppDir dir;
    const QString socket = dir.file(QStringLiteral("left"));
    // A socket file bound and never removed, as a killed run leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socket);
    // No terminator is copied; the zeroed structure supplies it. The path has to be shorter than
    // sun_path.
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding creates the file, and closing the descriptor does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo(socket).exists());

    int calls = 0;
    RunningCopyListener listener(socket, [&] { return ++calls > 0; });
    // A plain bind to an existing path fails, so listening here means the leftover was replaced.
    ASSERT_TRUE(listener.listening());
    EXPECT_TRUE(whileServing([&] { return askRunningCopyForward(socket); }));
    EXPECT_EQ(calls, 1);
}

TEST(RunningCopy, OneDirectoryOneSocketHoweverItIsSpelled) {
    const test::TempAppDir dir;
    const test::TempAppDir otherDir;
    ASSERT_TRUE(QFile::link(dir.path(), otherDir.file(QStringLiteral("link"))));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // Restores the variable also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", saved); });
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherDir.path()));

    const QString socket = runningCopySocket(dir.path());
    EXPECT_EQ(QFileInfo(socket).absolutePath(), otherDir.path());
    for (const QString& spelling :
         {dir.appDir(), dir.path() + QStringLiteral("/./"), otherDir.file(QStringLiteral("link"))})
        EXPECT_EQ(runningCopySocket(spelling), socket) << spelling.toStdString();
    // Without this, one fixed name for every directory would pass the loop above.
    EXPECT_NE(runningCopySocket(otherDir.path()), socket);

    // A runtime folder too deep for a socket's address: the temporary folder instead.
    const QString deep = otherDir.file(QString(120, QLatin1Char('d')));
    // On Linux sun_path holds 108 bytes, so the 120-character folder name alone is too long.
    ASSERT_TRUE(QDir().mkpath(deep));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(deep));
    EXPECT_EQ(QFileInfo(runningCopySocket(dir.path())).absolutePath(), QDir::tempPath());
    // Strictly less, which leaves a byte for the terminating null.
    EXPECT_LT(QFile::encodeName(runningCopySocket(dir.path())).size(),
              qsizetype(sizeof(sockaddr_un::sun_path)));
}

} // namespace
