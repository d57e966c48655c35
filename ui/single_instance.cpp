#include "ui/single_instance.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace horalun {

InstanceGuard::InstanceGuard(const QString& folder, QObject* parent) : QObject(parent) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir(folder).absolutePath() : canonical).toUtf8(),
        QCryptographicHash::Sha1);
    name_ = QStringLiteral("horalun-%1-%2")
                .arg(::getuid())
                .arg(QString::fromLatin1(key.toHex().left(16)));
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            peer->disconnectFromServer();
            if (raise) raise();
        }
    });
}

bool InstanceGuard::claim() {
    QLocalSocket probe;
    probe.connectToServer(name_);
    if (probe.waitForConnected(1000)) {
        // The first program is alive: it comes forward when this connection reaches it.
        probe.waitForDisconnected(1000);
        return false;
    }
    // Nobody answers: at most a socket of a program that ended without closing it.
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
}

}  // namespace horalun
