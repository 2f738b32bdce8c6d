#pragma once

// Stands in for the desktop's browser: set as the handler of a URL scheme
// (QDesktopServices::setUrlHandler(scheme, &catcher, "Open")), it keeps what the program asks
// the desktop to open.

#include <QObject>
#include <QUrl>
#include <vector>

namespace vorlan::testing {

class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QUrl> urls;

 public slots:
  void Open(const QUrl& url) { urls.push_back(url); }
};

}  // namespace vorlan::testing
