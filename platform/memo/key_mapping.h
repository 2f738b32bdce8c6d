// Key mappings of a view: "Default" (the editor's standard keys) and three classic sets,
// "Classic" (WordStar-style control keys), "Brief" and "Epsilon" (Emacs-style). The bindings
// are listed in docs/file-format.md.
#pragma once

#include <Qsci/qscicommand.h>

#include <QString>
#include <QStringList>
#include <vector>

class QsciScintilla;

namespace vorlan {

struct TKeyBinding {
  QsciCommand::Command command;
  int key;  // Qt key with modifiers, as QsciCommand::setKey takes it
};

QStringList KeyMappingNames();  // "Default", "Classic", "Brief", "Epsilon"
// The bindings a mapping adds over the defaults; empty for "Default" and unknown names.
std::vector<TKeyBinding> KeyMappingBindings(const QString& name);

// The key state of an editor, taken once so that a mapping can be undone.
struct TKeySnapshot {
  struct Entry {
    QsciCommand* command;
    int key;
    int alternate;
  };
  std::vector<Entry> entries;
};
TKeySnapshot SnapshotKeys(QsciScintilla* editor);

// Gives the editor the program's case keys, Ctrl+U upper case and Ctrl+L lower case (the
// component's own defaults give Ctrl+U to lower case and Ctrl+L to cutting the line). Taken
// before SnapshotKeys, so that every key mapping keeps them.
void BindCaseKeys(QsciScintilla* editor);
// Restores the snapshot, then binds the named mapping's keys (taking each key away from any
// command that had it).
void ApplyKeyMapping(QsciScintilla* editor, const TKeySnapshot& defaults, const QString& name);

}  // namespace vorlan
