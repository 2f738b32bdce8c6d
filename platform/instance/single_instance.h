#pragma once

// One running copy per user and executable name. The first copy listens on a local socket named
// after the executable's file name and the user id; a later copy connects, sends
// kRestoreMessage and exits with code 0, and the first copy raises RestoreRequested.
//
//   TSingleInstance instance;              // name from the running executable
//   if (instance.TryHandOver()) return 0;  // another copy runs: it restores itself
//   QObject::connect(&instance, &TSingleInstance::RestoreRequested, &window, restoreAndRaise);
//
// The socket lives in a folder only the user can enter ($XDG_RUNTIME_DIR when usable, otherwise
// a private "Greyhollow-<uid>" folder in the temporary folder, mode 0700, refused when it is a
// symbolic link or owned by someone else) and is created with user-only access. A socket left by
// a copy that died is removed, but only after a connection to it has failed, and under a lock
// file so that two copies starting together cannot both become the first. A client that has not
// sent the whole message within the client timeout (by default the time a later copy waits for
// its connection) is dropped, so silent or stalled clients cannot pile up.

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QLocalServer;

namespace vorlan {

/// The message a second copy sends to the running one.
inline constexpr char kRestoreMessage[] = "VORLAN_APP_QXM";

/// How long a later copy waits for its connection, and how long the running copy waits for a
/// connected client's message before dropping it.
inline constexpr std::chrono::milliseconds kInstanceConnectTimeout{2000};

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  /// executableName: the file name (without folder) the copies share; empty takes the running
  /// executable's file name, unchanged with its case.
  explicit TSingleInstance(const QString& executableName = QString(), QObject* parent = nullptr);
  ~TSingleInstance() override;

  /// True when another copy runs and has been sent kRestoreMessage: the caller ends with exit
  /// code 0 and passes nothing else on. Otherwise this copy becomes the running one (it listens
  /// from now on when that was possible, see IsListening) and false is returned.
  bool TryHandOver();

  /// True while this copy accepts hand-overs. False after TryHandOver when no private socket
  /// folder or socket could be set up; the program then runs without the single-instance rule
  /// (ErrorString says why).
  bool IsListening() const;
  QString ErrorString() const { return error_; }

  /// Full path of the socket used for this executable name and user.
  QString ServerName() const { return serverName_; }

  /// "<executableName>-<uid>": the socket's file name.
  static QString SocketFileName(const QString& executableName);

  /// How long a connected client may take to send the whole message; counted from its
  /// connection, for clients accepted from now on.
  void SetClientTimeout(std::chrono::milliseconds timeout) { clientTimeout_ = timeout; }

 signals:
  /// A second copy has started: restore the main window if minimised and bring it to the front.
  void RestoreRequested();

 private:
  bool SendToRunning();
  void AcceptConnections();

  QString serverName_;
  QString lockPath_;
  QString error_;
  std::chrono::milliseconds clientTimeout_ = kInstanceConnectTimeout;
  std::unique_ptr<QLocalServer> server_;
};

}  // namespace vorlan
