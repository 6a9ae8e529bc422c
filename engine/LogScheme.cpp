#include "engine/LogScheme.h"

#include <QBuffer>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace parlevo {

namespace {
/** The record keeps the latest requests only; a log may name thousands of pictures. */
constexpr qsizetype kRecordLimit = 10000;
constexpr char kPageHost[] = "log";
} // namespace

void registerLogScheme() {
    static const bool registered = [] {
        QWebEngineUrlScheme scheme(kLogScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Secure, not local: a local scheme would let the page reach file: addresses.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    Q_UNUSED(registered);
}

QUrl logPageUrl() {
    QUrl url;
    url.setScheme(QString::fromLatin1(kLogScheme));
    url.setHost(QString::fromLatin1(kPageHost));
    url.setPath(QStringLiteral("/"));
    return url;
}

LogSchemeHandler::LogSchemeHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), m_files(QString()) {}

void LogSchemeHandler::setFolder(const QString& folder) {
    m_files = FolderFiles(folder);
}

QList<LogSchemeHandler::Request> LogSchemeHandler::record() const {
    QMutexLocker lock(&m_mutex);
    return m_record;
}

void LogSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    QByteArray bytes;
    QByteArray mime;
    bool served = false;
    if (url.host() == QLatin1String(kPageHost) && job->requestMethod() == "GET") {
        const QString path = url.path(QUrl::FullyDecoded);
        if (path == QLatin1String("/")) {
            // The page the preview writes the log into: the log's own markup decides the rest.
            bytes = QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body></body></html>");
            mime = QByteArrayLiteral("text/html");
            served = true;
        } else if (m_files.read(path.mid(1), &bytes)) {
            // Pictures and style sheets only: no pages, scripts, fonts or media from the folder.
            const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(path, bytes);
            const QString name = type.name();
            if (name.startsWith(QLatin1String("image/")) || name == QLatin1String("text/css")) {
                mime = name.toLatin1();
                served = true;
            } else if (path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive)) {
                mime = QByteArrayLiteral("text/css");
                served = true;
            }
        }
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_record.size() >= kRecordLimit)
            m_record.removeFirst();
        m_record.append({url, served});
    }
    if (!served) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* body = new QBuffer(job);
    body->setData(bytes);
    job->reply(mime, body);
}

} // namespace parlevo
