/*
 * Applies the stored or default file editor configuration to a new file page's views.
 */
#include "app/editor_config_names.h"

#include "editor/editor_config.h"
#include "editor/editor_views.h"
#include "settings/breggy.h"

namespace vorlan {

void ApplyFileEditorConfig(TDCMemo& fileMemo, TEditorConfigNames& names) {
  EditorConfigRecord record = DefaultFileEditorConfig();
  EditorConfigRecord stored;
  if (ReadCurrentEditorConfig(false, names.File, stored)) record = stored;
  if (TDCMemo* partner = SplitPartner(fileMemo)) {
    // The split partner gets the design defaults, not the stored record.
    ApplyEditorConfig(DefaultFileEditorConfig(), *partner);
  }
  ApplyConfigToMemo(fileMemo, record);
}

}  // namespace vorlan
