#include "platform/instance/single_instance.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>
#include <memory>

#include "platform/instance/socket_folder.h"

namespace vorlan {

namespace {

constexpr int kConnectTimeoutMs = static_cast<int>(kInstanceConnectTimeout.count());
constexpr int kWriteTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;
// A client that sends more than this is not a copy of the program.
constexpr qint64 kMaxMessage = 64;

QString DefaultExecutableName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& executableName, QObject* parent) : QObject(parent) {
  const QString name = executableName.isEmpty() ? DefaultExecutableName() : executableName;
  const QString folder = InstanceSocketFolder(&error_);
  if (!folder.isEmpty()) {
    serverName_ = QDir(folder).filePath(SocketFileName(name));
    lockPath_ = serverName_ + QStringLiteral(".lock");
  }
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::SocketFileName(const QString& executableName) {
  return QStringLiteral("%1-%2").arg(executableName).arg(::getuid());
}

bool TSingleInstance::IsListening() const { return server_ && server_->isListening(); }

bool TSingleInstance::TryHandOver() {
  if (IsListening()) return false;
  if (serverName_.isEmpty()) return false;  // no private folder: run without the rule

  // Copies starting together take turns, so exactly one of them ends up listening.
  QLockFile lock(lockPath_);
  lock.setStaleLockTime(kLockTimeoutMs * 2);
  const bool locked = lock.tryLock(kLockTimeoutMs);

  if (SendToRunning()) return true;

  // Nobody answers: whatever socket file is left belongs to a copy that has ended.
  QLocalServer::removeServer(serverName_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnections);
  if (!server_->listen(serverName_)) {
    error_ = server_->errorString();
    server_.reset();
  }
  if (locked) lock.unlock();
  return false;
}

bool TSingleInstance::SendToRunning() {
  QLocalSocket socket;
  socket.connectToServer(serverName_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  socket.write(kRestoreMessage);
  const bool sent = socket.waitForBytesWritten(kWriteTimeoutMs) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) {
    socket.waitForDisconnected(kWriteTimeoutMs);
  }
  return sent;
}

void TSingleInstance::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const auto drop = [socket] {
      socket->abort();
      socket->deleteLater();
    };
    // A client that stays silent, or stops half-way, is not kept: it goes when the time is up.
    // The timer belongs to the socket and ends with it.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, drop);
    deadline->start(clientTimeout_);

    auto buffer = std::make_shared<QByteArray>();
    const auto read = [this, socket, buffer, drop] {
      buffer->append(socket->readAll());
      const QByteArray expected(kRestoreMessage);
      if (buffer->size() > kMaxMessage || !expected.startsWith(*buffer)) {
        drop();  // not a copy of this program
      } else if (*buffer == expected) {
        buffer->clear();
        socket->disconnectFromServer();
        emit RestoreRequested();
      }
    };
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}

}  // namespace vorlan
