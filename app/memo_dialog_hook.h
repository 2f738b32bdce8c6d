#pragma once

// What the program does to the editor component's own dialogs (find, replace, print) when the
// component creates them, and where their history boxes keep their lists.

class QDialog;

namespace vorlan {

/// `TopicMemoSourceCreateDialog`: the print form of a topic view names its destination
/// "Topic To Print:"; a "&Help" button is hidden (the program has no help pages for these
/// dialogs) and the buttons beside it close ranks, centred.
void TopicMemoSourceCreateDialog(QDialog* dialog, bool topicView);

/// Points the history boxes at the registry ("Editor\History\EditHistory\<box>"); done once,
/// before any dialog exists, because a history box reads its list when it is made.
void InstallMemoDialogHistory();

}  // namespace vorlan
