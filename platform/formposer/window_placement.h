#pragma once

// The stored form of a window's placement: six decimal integers joined by "." -- left, top,
// right and bottom of the window's normal (restored) rectangle (right and bottom exclusive), the
// show state (1 normal, 2 minimised, 3 maximised) and the restore flag (1 when a minimised
// window goes back to maximised, else 0). Example: "25.25.1255.745.3.0".

#include <QRect>
#include <QString>
#include <optional>

namespace vorlan {

enum class TShowState : int { Normal = 1, Minimized = 2, Maximized = 3 };

struct TWindowPlacement {
  QRect normal;  // the restored rectangle
  TShowState state = TShowState::Normal;
  bool restoreMaximized = false;
  friend bool operator==(const TWindowPlacement&, const TWindowPlacement&) = default;

  /// The state the window is restored in: maximised for a maximised window and for a minimised
  /// one that was maximised before; normal otherwise.
  bool RestoresMaximized() const {
    return state == TShowState::Maximized || (state == TShowState::Minimized && restoreMaximized);
  }
};

QString FormatPlacement(const TWindowPlacement& placement);
/// Nothing when the text is not six integers joined by ".", the rectangle is empty, or the state
/// is not 1..3.
std::optional<TWindowPlacement> ParsePlacement(const QString& text);

}  // namespace vorlan
