#pragma once

#include <QString>

namespace vorlan {

/// The user's private folder for the instance socket: "<runtime>/Greyhollow" when
/// $XDG_RUNTIME_DIR is a private folder of the user, otherwise "<temp>/Greyhollow-<uid>",
/// made private (EnsurePrivateFolder). Empty (with a reason in `error`) when that fails. No
/// trailing separator.
QString InstanceSocketFolder(QString* error = nullptr);

}  // namespace vorlan
