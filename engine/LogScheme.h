#pragma once
#include "preview/FolderFiles.h"

#include <QList>
#include <QMutex>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace parlevo {

/** The program's own address scheme: the page of a preview and the files of its log folder. */
inline constexpr char kLogScheme[] = "parlevo-log";

/** Registers the scheme with the engine; before the QApplication exists, once. */
void registerLogScheme();

/** The address of the empty page a preview writes its log into (relative names resolve from it). */
QUrl logPageUrl();

/**
 * Answers the scheme's requests: the empty page, and images and style sheets from under one
 * folder by the folder's rules (FolderFiles); everything else is refused. It keeps a record
 * of what it was asked, so a check can see which requests reached it.
 */
class LogSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    explicit LogSchemeHandler(QObject* parent = nullptr);

    /** The folder files are served from (empty: none). */
    void setFolder(const QString& folder);

    struct Request {
        QUrl url;
        bool served = false;
    };
    QList<Request> record() const;

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    FolderFiles m_files;
    mutable QMutex m_mutex;
    QList<Request> m_record;
};

} // namespace parlevo
