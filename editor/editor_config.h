// Editor configurations on views: a stored EditorConfigRecord applied to a TDCMemo and its
// source, the reverse reading (what the options dialog shows), the built-in configurations
// used when none is stored, and the Windows colour values the records hold.
#pragma once

#include <QColor>
#include <cstdint>

#include "settings/editor_config_record.h"

namespace vorlan {

class TDCMemo;

// A 32-bit Windows colour value (0x00BBGGRR) as a colour. System colours (high bit set, the
// low byte is the system colour index) map to the application palette's matching role.
QColor ColorFromWindowsValue(uint32_t value);
// A colour as a plain Windows colour value (never a system colour).
uint32_t WindowsValueFromColor(const QColor& color);

// Applies every field of the record to the view and, through it, to its source: colours,
// background and gutter pictures with their options and gradients, gutter, margin, line numbers,
// separators, key mapping, font, the twelve source switches (plus "select found text"), block
// indent, spaces in tab, tab stops and undo limit. Source fields are skipped when the view has
// no source. A picture that cannot be loaded leaves the view without it, but its name is kept.
void ApplyEditorConfig(const EditorConfigRecord& record, TDCMemo& view);

// Reads every field back from the view and its source. A colour applied from a system colour
// value reads back as that value while the view still shows the colour it was mapped to.
EditorConfigRecord EditorConfigFromView(const TDCMemo& view);

// The built-in configurations used when no configuration is stored: the views' initial values;
// the topic editor further shows the built-in picture stretched behind the text.
EditorConfigRecord DefaultFileEditorConfig();
EditorConfigRecord DefaultTopicEditorConfig();

}  // namespace vorlan
