#include "preview/LinkAddress.h"

namespace parlevo {

QUrl linkTarget(const QUrl& clicked) {
    QUrl url = clicked;
    url.setUserInfo(QString());
    return url;
}

QString shownAddress(const QUrl& url) {
    // The fully encoded form is ASCII alone: the host by IDNA, the rest percent-encoded.
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

} // namespace parlevo
