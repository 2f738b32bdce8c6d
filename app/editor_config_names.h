#pragma once

// The editor configurations in force: one for the topic editor, one for file pages, and how a
// file page's views receive the file configuration when the page is made.

#include <QString>

namespace vorlan {

class TDCMemo;

/// `TopicEditorConfigName` and `FileEditorConfigName`: the configurations in force (empty:
/// none).
struct TEditorConfigNames {
  QString Topic;
  QString File;
};

/// Gives a new file page's main view `fileMemo` the stored file editor configuration (the
/// design values when none is stored) and its split partner the picture and option sets of it;
/// the partner's colours and font are the design values. Fills `names.File`.
void ApplyFileEditorConfig(TDCMemo& fileMemo, TEditorConfigNames& names);

}  // namespace vorlan
