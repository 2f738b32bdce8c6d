#pragma once

#include <QString>

namespace vorlan {

/// The user's private folder for the instance socket: "<runtime>/Greyhollow" when
/// $XDG_RUNTIME_DIR is set and is a real folder of the user without access for others, otherwise
/// "<temp>/Greyhollow-<uid>". Created with mode 0700 when missing; an existing one is accepted
/// only when it is a real folder (not a symbolic link) owned by the user, and is then restricted
/// to 0700. Empty (with a reason in `error`) when that fails. No trailing separator.
QString InstanceSocketFolder(QString* error = nullptr);

/// The same check on one folder whose parent exists.
bool MakePrivateFolder(const QString& folder, QString* error = nullptr);

}  // namespace vorlan
