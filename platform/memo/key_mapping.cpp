/*
 * Holds three fixed key-binding tables and applies one of them on top of an editor's standard
 * command set. SnapshotKeys records the primary and alternate key of each standard command.
 * ApplyKeyMapping later clears every recorded key, restores the record, then lays the named table
 * over it, taking each key away from whichever command held it. BindCaseKeys moves Ctrl+U and
 * Ctrl+L the same way, and it must run before SnapshotKeys so that the record, and so every
 * mapping, keeps those keys.
 */
#include "platform/memo/key_mapping.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace vorlan {

namespace {
using C = QsciCommand::Command;
// The modifiers are converted to int once, so each table entry can OR one with a Qt key into the
// single int that QsciCommand::setKey takes.
constexpr int kCtrl = Qt::CTRL;
constexpr int kAlt = Qt::ALT;
constexpr int kShift = Qt::SHIFT;

// WordStar-style keys of classic DOS-era IDEs.
const std::vector<TKeyBinding> kClassic = {
    {C::LineUp, kCtrl | Qt::Key_E},
    {C::LineDown, kCtrl | Qt::Key_X},
    {C::CharLeft, kCtrl | Qt::Key_S},
    {C::CharRight, kCtrl | Qt::Key_D},
    {C::WordLeft, kCtrl | Qt::Key_A},
    {C::WordRight, kCtrl | Qt::Key_F},
    {C::PageUp, kCtrl | Qt::Key_R},
    {C::PageDown, kCtrl | Qt::Key_C},
    {C::LineScrollUp, kCtrl | Qt::Key_W},
    {C::LineScrollDown, kCtrl | Qt::Key_Z},
    {C::Delete, kCtrl | Qt::Key_G},
    {C::DeleteWordRight, kCtrl | Qt::Key_T},
    {C::LineDelete, kCtrl | Qt::Key_Y},
    {C::DeleteBack, kCtrl | Qt::Key_H},
    {C::Undo, kAlt | Qt::Key_Backspace},
    {C::SelectionCut, kShift | Qt::Key_Delete},
    {C::SelectionCopy, kCtrl | Qt::Key_Insert},
    {C::Paste, kShift | Qt::Key_Insert},
};

// Brief editor keys.
const std::vector<TKeyBinding> kBrief = {
    {C::LineDelete, kAlt | Qt::Key_D},
    {C::Undo, kAlt | Qt::Key_U},
    {C::Redo, kCtrl | Qt::Key_U},
    {C::DeleteLineLeft, kCtrl | Qt::Key_K},
    {C::DeleteLineRight, kAlt | Qt::Key_K},
    {C::SelectionCopy, static_cast<int>(Qt::Key_Plus) | static_cast<int>(Qt::KeypadModifier)},
    {C::SelectionCut, static_cast<int>(Qt::Key_Minus) | static_cast<int>(Qt::KeypadModifier)},
    {C::Paste, Qt::Key_Insert},
    {C::VCHome, Qt::Key_Home},
    {C::LineEnd, Qt::Key_End},
    {C::DocumentStart, kCtrl | Qt::Key_PageUp},
    {C::DocumentEnd, kCtrl | Qt::Key_PageDown},
    {C::LineScrollUp, kCtrl | Qt::Key_E},
    {C::LineScrollDown, kCtrl | Qt::Key_D},
    {C::DeleteWordLeft, kCtrl | Qt::Key_Backspace},
    {C::DeleteWordRight, kAlt | Qt::Key_Backspace},
    {C::EditToggleOvertype, kAlt | Qt::Key_I},
};

// Epsilon (Emacs-style) keys.
const std::vector<TKeyBinding> kEpsilon = {
    {C::CharRight, kCtrl | Qt::Key_F},
    {C::CharLeft, kCtrl | Qt::Key_B},
    {C::LineDown, kCtrl | Qt::Key_N},
    {C::LineUp, kCtrl | Qt::Key_P},
    {C::Home, kCtrl | Qt::Key_A},
    {C::LineEnd, kCtrl | Qt::Key_E},
    {C::WordRight, kAlt | Qt::Key_F},
    {C::WordLeft, kAlt | Qt::Key_B},
    {C::Delete, kCtrl | Qt::Key_D},
    {C::DeleteWordRight, kAlt | Qt::Key_D},
    {C::DeleteLineRight, kCtrl | Qt::Key_K},
    {C::PageDown, kCtrl | Qt::Key_V},
    {C::PageUp, kAlt | Qt::Key_V},
    {C::DocumentStart, kAlt | kShift | Qt::Key_Less},
    {C::DocumentEnd, kAlt | kShift | Qt::Key_Greater},
    {C::Undo, kCtrl | Qt::Key_Underscore},
    {C::Paste, kCtrl | Qt::Key_Y},
    {C::SelectionCopy, kAlt | Qt::Key_W},
    {C::SelectionCut, kCtrl | Qt::Key_W},
    {C::VerticalCentreCaret, kCtrl | Qt::Key_L},
    {C::LineTranspose, kCtrl | Qt::Key_T},
};
}  // namespace

// "Default" has no table of its own; KeyMappingBindings returns nothing for it, so applying it
// only restores the snapshot.
QStringList KeyMappingNames() { return {"Default", "Classic", "Brief", "Epsilon"}; }

std::vector<TKeyBinding> KeyMappingBindings(const QString& name) {
  // Names compare case-insensitively, so "brief" selects kBrief. Any unmatched name yields an
  // empty list, and the caller gets a copy of the table.
  if (name.compare("Classic", Qt::CaseInsensitive) == 0) return kClassic;
  if (name.compare("Brief", Qt::CaseInsensitive) == 0) return kBrief;
  if (name.compare("Epsilon", Qt::CaseInsensitive) == 0) return kEpsilon;
  return {};
}

// The snapshot stores command pointers of this editor, so ApplyKeyMapping changes those very
// commands whatever editor it is given; a snapshot only fits the editor it was taken from.
TKeySnapshot SnapshotKeys(QsciScintilla* editor) {
  TKeySnapshot snap;
  for (QsciCommand* c : editor->standardCommands()->commands()) {
    snap.entries.push_back({c, c->key(), c->alternateKey()});
  }
  return snap;
}

void BindCaseKeys(QsciScintilla* editor) {
  QsciCommandSet* set = editor->standardCommands();
  const std::pair<C, int> keys[] = {{C::SelectionUpperCase, kCtrl | Qt::Key_U},
                                    {C::SelectionLowerCase, kCtrl | Qt::Key_L}};
  for (const auto& [command, key] : keys) {
    // boundTo finds the command holding the key as primary or alternate. Only the slot that
    // matches is cleared, so the holder keeps its other key. For example, a command with Ctrl+L as
    // its alternate loses only that alternate.
    if (QsciCommand* holder = set->boundTo(key)) {
      if (holder->key() == key) holder->setKey(0);
      if (holder->alternateKey() == key) holder->setAlternateKey(0);
    }
    // setKey replaces the command's primary key and leaves its alternate key as it was.
    if (QsciCommand* cmd = set->find(command)) cmd->setKey(key);
  }
}

void ApplyKeyMapping(QsciScintilla* editor, const TKeySnapshot& defaults, const QString& name) {
  QsciCommandSet* set = editor->standardCommands();
  // Clear every key first so that restoring cannot collide with a mapping still in force.
  for (const auto& e : defaults.entries) {
    e.command->setKey(0);
    e.command->setAlternateKey(0);
  }
  // Restoring only after every key is zero means no restored key is briefly bound to two commands.
  for (const auto& e : defaults.entries) {
    e.command->setKey(e.key);
    e.command->setAlternateKey(e.alternate);
  }
  // Each table entry goes through the same take-then-bind steps as BindCaseKeys, so a later entry
  // can take a key that an earlier entry of the same table bound.
  for (const TKeyBinding& b : KeyMappingBindings(name)) {
    if (QsciCommand* holder = set->boundTo(b.key)) {
      if (holder->key() == b.key) holder->setKey(0);
      if (holder->alternateKey() == b.key) holder->setAlternateKey(0);
    }
    if (QsciCommand* cmd = set->find(b.command)) {
      // A command whose primary is empty, either from the start or because its key was just taken,
      // gets the binding as its primary. Otherwise the binding becomes its alternate and replaces
      // any alternate it had. For example, if SelectionCopy still has its restored primary,
      // Classic's Ctrl+Insert becomes its alternate.
      if (cmd->key() == 0) {
        cmd->setKey(b.key);
      } else {
        cmd->setAlternateKey(b.key);
      }
    }
  }
}

}  // namespace vorlan
