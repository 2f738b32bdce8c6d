#pragma once

// Reading exported HTML pages back in tests: which style sheet rule colours a run of text.

#include <QRegularExpression>
#include <QString>

namespace vorlan::testing_support {

/// The style sheet rule of the first span that holds exactly `text` (escaped as in the page),
/// e.g. "color:#0000ff;font-weight:bold"; "" when no span holds it.
inline QString RuleOfSpan(const QString& html, const QString& text) {
  const QRegularExpression span(QStringLiteral("<span class=\"(s\\d+)\">") +
                                QRegularExpression::escape(text) + QStringLiteral("</span>"));
  const QString style = span.match(html).captured(1);
  if (style.isEmpty()) return {};
  return QRegularExpression(QStringLiteral("\\.") + style + QStringLiteral("\\{([^}]*)\\}"))
      .match(html)
      .captured(1);
}

}  // namespace vorlan::testing_support
