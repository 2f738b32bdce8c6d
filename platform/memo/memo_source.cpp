/*
 * TMemoSource owns a hidden QsciScintilla, the keeper, whose document holds the text that the
 * attached TDCMemo views show. Commands act on Target: the active view, else the first attached
 * view, else the keeper. Files are loaded through encoding detection and written through
 * WriteFileSafely. Modified state combines the editor's save point with an extra flag, and
 * bookmarks are Scintilla markers 1..kBookmarkCount on the keeper. Find and replace work on byte
 * positions with Scintilla's target search. Options, tab settings and the syntax scheme are stored
 * here and announced by signals.
 */
#include "platform/memo/memo_source.h"

#include <Qsci/qsciscintilla.h>

#include <QDialog>
#include <QFile>
#include <algorithm>

#include "platform/files/safe_file.h"
#include "platform/memo/dc_memo.h"
#include "platform/memo/text_codec.h"

namespace vorlan {

namespace {
using Sci = QsciScintillaBase;

long Send(QsciScintilla* e, unsigned msg, unsigned long w = 0, long l = 0) {
  return e->SendScintilla(msg, w, l);
}

// Positions are bytes. An empty or reversed range gives no bytes, and the bytes are copied out of
// the document's buffer at once, because that pointer is only good until the next change.
QByteArray RangeBytes(QsciScintilla* e, int from, int to) {
  if (to <= from) return {};
  const char* p = reinterpret_cast<const char*>(
      e->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, static_cast<long>(to - from)));
  return p ? QByteArray(p, to - from) : QByteArray();
}

// Replacing an empty range inserts, which is how InsertAt works; the target is left covering the
// new bytes.
void ReplaceRange(QsciScintilla* e, int from, int to, const QByteArray& bytes) {
  e->SendScintilla(Sci::SCI_SETTARGETRANGE, from, static_cast<long>(to));
  e->SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void InsertAt(QsciScintilla* e, int pos, const QByteArray& bytes) {
  ReplaceRange(e, pos, pos, bytes);
}

}  // namespace

// For example, "9,17" gives 8, "5" gives 4, "1" gives the default 8, "17,9" gives 8, and "x,5,9"
// gives 4 because unparsable and non-positive parts are skipped. "1,200" gives 199, which is
// clamped to 64.
int TabWidthFromStops(const QString& stops) {
  QList<int> values;
  for (const QString& part : stops.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    if (ok && v > 0) values << v;
  }
  int width = 8;
  if (values.size() >= 2 && values[1] > values[0]) {
    width = values[1] - values[0];
  } else if (values.size() == 1 && values[0] > 1) {
    width = values[0] - 1;
  }
  return std::clamp(width, 1, 64);
}

TMemoSource::TMemoSource(QObject* parent) : QObject(parent), keeper_(new QsciScintilla) {
  // The keeper is never displayed; it only holds the document and its undo history.
  keeper_->setAttribute(Qt::WA_DontShowOnScreen);
  // Text starts with LF line breaks; SetUtf8Text later switches to the break it detects in the
  // loaded bytes.
  Send(keeper_.get(), Sci::SCI_SETEOLMODE, Sci::SC_EOL_LF);
  connect(keeper_.get(), &QsciScintilla::modificationChanged, this, [this](bool m) {
    if (!m) forcedModified_ = false;  // back at the save point (undo to it, or saved)
    EmitModifiedIfChanged();
  });
  connect(keeper_.get(), &QsciScintilla::textChanged, this, &TMemoSource::TextChanged);
}

TMemoSource::~TMemoSource() {
  // Views outlive their source only by their own copy of the document.
  for (TDCMemo* v : std::vector<TDCMemo*>(views_)) v->SourceDestroyed();
}

QsciDocument TMemoSource::Document() const { return keeper_->document(); }

QString TMemoSource::Text() const { return QString::fromUtf8(Utf8Text()); }

QByteArray TMemoSource::Utf8Text() const {
  const int len = Length();
  // The character pointer gives the whole text as one contiguous buffer, copied for exactly Length
  // bytes.
  const char* p =
      reinterpret_cast<const char*>(keeper_->SendScintilla(Sci::SCI_GETCHARACTERPOINTER));
  return p ? QByteArray(p, len) : QByteArray();
}

int TMemoSource::Length() const {
  return static_cast<int>(Send(keeper_.get(), Sci::SCI_GETLENGTH));
}

int TMemoSource::LineCount() const {
  return static_cast<int>(Send(keeper_.get(), Sci::SCI_GETLINECOUNT));
}

// The line's end-of-line characters are left out, and an out-of-range line gives an empty string.
QString TMemoSource::Line(int line) const {
  if (line < 0 || line >= LineCount()) return {};
  const int from = static_cast<int>(Send(keeper_.get(), Sci::SCI_POSITIONFROMLINE, line));
  const int to = static_cast<int>(Send(keeper_.get(), Sci::SCI_GETLINEENDPOSITION, line));
  return QString::fromUtf8(RangeBytes(keeper_.get(), from, to));
}

namespace {
int EolModeOf(QByteArrayView bytes) {
  // LF is the fallback for any text whose detected break is neither CRLF nor CR.
  switch (DetectLineBreak(bytes)) {
    case TLineBreak::kCrLf:
      return Sci::SC_EOL_CRLF;
    case TLineBreak::kCr:
      return Sci::SC_EOL_CR;
    case TLineBreak::kLf:
      break;
  }
  return Sci::SC_EOL_LF;
}
}  // namespace

void TMemoSource::SetText(const QString& text) { SetUtf8Text(text.toUtf8()); }

void TMemoSource::SetUtf8Text(QByteArrayView bytes) {
  QsciScintilla* e = keeper_.get();
  // Read-only belongs to the document and stops the user's typing in every view; text the
  // program sets (a preview's sample) still takes the document's place.
  const long readOnly = Send(e, Sci::SCI_GETREADONLY);
  Send(e, Sci::SCI_SETREADONLY, 0);
  // Undo collection is off while the text is replaced, so loading cannot be undone into the old
  // text. The undo buffer is then emptied and a save point set, so the new text counts as
  // unmodified.
  Send(e, Sci::SCI_SETUNDOCOLLECTION, 0);
  Send(e, Sci::SCI_CLEARALL);
  // Passing -1 deletes markers of every number, so loading also clears all bookmarks.
  Send(e, Sci::SCI_MARKERDELETEALL, static_cast<unsigned long>(-1));
  e->SendScintilla(Sci::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
  Send(e, Sci::SCI_SETUNDOCOLLECTION, 1);
  Send(e, Sci::SCI_EMPTYUNDOBUFFER);
  Send(e, Sci::SCI_SETEOLMODE, EolModeOf(bytes));
  Send(e, Sci::SCI_SETSAVEPOINT);
  Send(e, Sci::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
  // The forced flag is reset as well, so Modified reports false after a load.
  forcedModified_ = false;
  EmitModifiedIfChanged();
  // Each view's caret goes back to the start of the new text.
  for (TDCMemo* v : views_) v->setCursorPosition(0, 0);
  emit EncodingChanged();
}

TLineBreak TMemoSource::LineBreak() const {
  switch (Send(keeper_.get(), Sci::SCI_GETEOLMODE)) {
    case Sci::SC_EOL_CRLF:
      return TLineBreak::kCrLf;
    case Sci::SC_EOL_CR:
      return TLineBreak::kCr;
    default:
      return TLineBreak::kLf;
  }
}

bool TMemoSource::TextFitsEncoding() const {
  // UTF-8 can hold any text. For the other encoding, EncodeText sets utf8 when it had to fall
  // back, which means some character does not fit.
  if (utf8_) return true;
  bool utf8 = false;
  EncodeText(Text(), &utf8, bom_);
  return !utf8;
}

void TMemoSource::ChangeToUtf8() {
  // Does nothing, and emits nothing, when the text is already UTF-8 without a BOM.
  if (utf8_ && !bom_) return;
  utf8_ = true;
  bom_ = false;
  emit EncodingChanged();
}

void TMemoSource::SetFileName(const QString& name) {
  if (name == fileName_) return;
  fileName_ = name;
  emit FileNameChanged(name);
}

bool TMemoSource::LoadFromFile(const QString& path, QString* error) {
  QFile f(path);
  // On an open or read error the current text and file name stay as they were.
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open file \"%1\": %2").arg(path, f.errorString());
    return false;
  }
  const QByteArray raw = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = QStringLiteral("Cannot read file \"%1\": %2").arg(path, f.errorString());
    return false;
  }
  LoadFromBytes(path, raw);
  return true;
}

void TMemoSource::LoadFromBytes(const QString& path, QByteArrayView bytes) {
  const TTextEncoding encoding = DetectEncoding(bytes);
  utf8_ = encoding.utf8;
  bom_ = encoding.bom;
  // converted is declared here so that whatever EditorBytes stores in it outlives the SetUtf8Text
  // call.
  QByteArray converted;
  SetUtf8Text(EditorBytes(bytes, encoding, converted));
  // The file name is set after the text, so FileNameChanged listeners already see the new content.
  SetFileName(path);
}

bool TMemoSource::SaveToFile(const QString& path, QString* error) {
  // EncodeText may switch utf8 to true, and the check below uses that to refuse such a save.
  bool utf8 = utf8_;
  // UTF-8 is the editor's own form: its bytes are written as they are.
  const QByteArray bytes = utf8
                               ? (bom_ ? QByteArray(kUtf8ByteOrderMark) : QByteArray()) + Utf8Text()
                               : EncodeText(Text(), &utf8, bom_);
  if (utf8 != utf8_) {  // never another encoding behind the user's back
    if (error) {
      *error = QStringLiteral(
                   "Cannot write file \"%1\": the text holds characters that "
                   "Windows-1252 cannot hold.")
                   .arg(path);
    }
    return false;
  }
  QString reason;
  if (!WriteFileSafely(path, bytes, &reason)) {
    if (error) *error = QStringLiteral("Cannot write file \"%1\": %2").arg(path, reason);
    return false;
  }
  // The modified state and the file name change only after a successful write.
  SetModified(false);
  SetFileName(path);
  return true;
}

bool TMemoSource::Modified() const { return keeper_->isModified() || forcedModified_; }

void TMemoSource::SetModified(bool modified) {
  // Scintilla cannot leave its save point on request, so "modified" is also kept as a flag.
  forcedModified_ = modified;
  // false clears both the flag and the save point; true sets only the flag, since the save point
  // is left alone.
  if (!modified) keeper_->setModified(false);
  EmitModifiedIfChanged();
}

void TMemoSource::EmitModifiedIfChanged() {
  const bool now = Modified();
  // ModifiedChanged fires only when the combined state really changes, not on every edit.
  if (now == lastModified_) return;
  lastModified_ = now;
  emit ModifiedChanged(now);
}

// Bookmarks: marker number n for bookmark n (1..10).
void TMemoSource::SetBookmark(int number, int line) {
  if (number < 1 || number > kBookmarkCount || line < 0 || line >= LineCount()) return;
  // Deleting every marker of this number first keeps each bookmark on at most one line.
  Send(keeper_.get(), Sci::SCI_MARKERDELETEALL, number);
  Send(keeper_.get(), Sci::SCI_MARKERADD, line, number);
}

void TMemoSource::ClearBookmark(int number) {
  if (number < 1 || number > kBookmarkCount) return;
  Send(keeper_.get(), Sci::SCI_MARKERDELETEALL, number);
}

void TMemoSource::ClearAllBookmarks() {
  for (int n = 1; n <= kBookmarkCount; ++n) ClearBookmark(n);
}

int TMemoSource::BookmarkLine(int number) const {
  if (number < 1 || number > kBookmarkCount) return -1;
  return static_cast<int>(Send(keeper_.get(), Sci::SCI_MARKERNEXT, 0, 1L << number));
}

bool TMemoSource::HasBookmarks() const {
  for (int n = 1; n <= kBookmarkCount; ++n) {
    if (BookmarkLine(n) >= 0) return true;
  }
  return false;
}

std::vector<int> TMemoSource::BookmarksOnLine(int line) const {
  std::vector<int> out;
  // Bit n of the line's marker mask is bookmark n; bit 0 and bits above kBookmarkCount are
  // ignored.
  const long mask = Send(keeper_.get(), Sci::SCI_MARKERGET, line);
  for (int n = 1; n <= kBookmarkCount; ++n) {
    if (mask & (1L << n)) out.push_back(n);
  }
  return out;
}

void TMemoSource::GotoBookmark(int number) {
  const int line = BookmarkLine(number);
  if (line < 0) return;
  QsciScintilla* t = Target();
  // The caret moves in the target view, or in the keeper when there is no view.
  t->setCursorPosition(line, 0);
  t->ensureLineVisible(line);
}

// Undo
void TMemoSource::Undo() { Send(keeper_.get(), Sci::SCI_UNDO); }
void TMemoSource::Redo() { Send(keeper_.get(), Sci::SCI_REDO); }
bool TMemoSource::CanUndo() const { return Send(keeper_.get(), Sci::SCI_CANUNDO) != 0; }
bool TMemoSource::CanRedo() const { return Send(keeper_.get(), Sci::SCI_CANREDO) != 0; }
void TMemoSource::BeginUndoGroup() {
  // The depth counter lets EndUndoGroup ignore calls that have no matching BeginUndoGroup.
  ++undoDepth_;
  Send(keeper_.get(), Sci::SCI_BEGINUNDOACTION);
}
void TMemoSource::EndUndoGroup() {
  if (undoDepth_ == 0) return;
  --undoDepth_;
  Send(keeper_.get(), Sci::SCI_ENDUNDOACTION);
}
void TMemoSource::ClearUndo() { Send(keeper_.get(), Sci::SCI_EMPTYUNDOBUFFER); }

// Views
TDCMemo* TMemoSource::ActiveView() const {
  // Falls back to the first attached view, and gives nullptr when none is attached.
  if (active_) return active_;
  return views_.empty() ? nullptr : views_.front();
}

void TMemoSource::SetActiveView(TDCMemo* view) {
  // A view that is not attached is ignored, so active_ always names an attached view or is null.
  if (std::find(views_.begin(), views_.end(), view) != views_.end()) active_ = view;
}

void TMemoSource::AttachView(TDCMemo* view) {
  // Attaching twice keeps one entry.
  if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void TMemoSource::DetachView(TDCMemo* view) {
  views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
  // A detached active view is forgotten, so ActiveView falls back to the first remaining view.
  if (active_ == view) active_ = nullptr;
}

QsciScintilla* TMemoSource::Target() const {
  TDCMemo* v = ActiveView();
  return v ? static_cast<QsciScintilla*>(v) : keeper_.get();
}

void TMemoSource::NotifyDialogCreated(QDialog* dialog) {
  if (OnCreateDialog) OnCreateDialog(dialog);
}

// Selection commands
bool TMemoSource::HasSelection() const {
  const TDCMemo* v = ActiveView();
  // A persistent block counts as a selection only while the view has no ordinary selection.
  return Target()->hasSelectedText() || (v && v->SelectionEmpty() && v->HasPersistentBlock());
}

QString TMemoSource::SelectedText() const {
  QsciScintilla* t = Target();
  int from = 0, to = 0;
  const TDCMemo* v = ActiveView();
  if (v && v->SelectionEmpty() && v->PersistentBlock(&from, &to)) {
    return QString::fromUtf8(RangeBytes(t, from, to));
  }
  return t->selectedText();
}

// Turns the persistent block into a real selection, so that cut and copy act on it.
void TMemoSource::SelectBlockForCommand() {
  TDCMemo* v = ActiveView();
  if (v && v->SelectionEmpty()) v->SelectPersistentBlock();
}

void TMemoSource::Cut() {
  SelectBlockForCommand();
  QsciScintilla* t = Target();
  if (t->hasSelectedText()) {
    t->cut();
  } else if (Has(options_, TMemoSourceOption::ForceCutCopy)) {
    Send(t, Sci::SCI_LINECUT);
  }
}

void TMemoSource::Copy() {
  SelectBlockForCommand();
  QsciScintilla* t = Target();
  if (t->hasSelectedText()) {
    t->copy();
  } else if (Has(options_, TMemoSourceOption::ForceCutCopy)) {
    Send(t, Sci::SCI_LINECOPY);
  }
}

void TMemoSource::Paste() { Target()->paste(); }
bool TMemoSource::CanPaste() const { return Send(Target(), Sci::SCI_CANPASTE) != 0; }
void TMemoSource::SelectAll() { Target()->selectAll(true); }

void TMemoSource::UpperCaseSelection() { CaseSelection(true); }
void TMemoSource::LowerCaseSelection() { CaseSelection(false); }

void TMemoSource::CaseSelection(bool upper) {
  QsciScintilla* t = Target();
  const int start = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONSTART));
  const int end = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONEND));
  // An empty selection does nothing.
  if (end <= start) return;
  const QString text = QString::fromUtf8(RangeBytes(t, start, end));
  const QByteArray changed = (upper ? text.toUpper() : text.toLower()).toUtf8();
  // Skips the edit, and so adds no undo step, when the case is already right. The selection is
  // reset to the new byte length, because changing case can change the UTF-8 length.
  if (changed == text.toUtf8()) return;
  Send(t, Sci::SCI_BEGINUNDOACTION);
  ReplaceRange(t, start, end, changed);
  Send(t, Sci::SCI_ENDUNDOACTION);
  Send(t, Sci::SCI_SETSEL, start, start + changed.size());
}

void TMemoSource::BlockComment(const QString& open, const QString& close) {
  QsciScintilla* t = Target();
  const int start = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONSTART));
  const int end = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONEND));
  if (end <= start || open.isEmpty()) return;
  const int first = static_cast<int>(Send(t, Sci::SCI_LINEFROMPOSITION, start));
  int last = static_cast<int>(Send(t, Sci::SCI_LINEFROMPOSITION, end));
  if (last > first && Send(t, Sci::SCI_POSITIONFROMLINE, last) == end) --last;
  Send(t, Sci::SCI_BEGINUNDOACTION);
  // With a closing marker, the whole range is wrapped once: close at the end of the last line,
  // open at the start of the first. With no closing marker, every line gets the opening marker as
  // a prefix.
  if (!close.isEmpty()) {
    InsertAt(t, static_cast<int>(Send(t, Sci::SCI_GETLINEENDPOSITION, last)), close.toUtf8());
    InsertAt(t, static_cast<int>(Send(t, Sci::SCI_POSITIONFROMLINE, first)), open.toUtf8());
  } else {
    const QByteArray prefix = open.toUtf8();
    for (int line = last; line >= first; --line) {
      InsertAt(t, static_cast<int>(Send(t, Sci::SCI_POSITIONFROMLINE, line)), prefix);
    }
  }
  Send(t, Sci::SCI_ENDUNDOACTION);
  // The new selection spans the commented lines from the start of the first to the end of the
  // last.
  Send(t, Sci::SCI_SETSEL, Send(t, Sci::SCI_POSITIONFROMLINE, first),
       Send(t, Sci::SCI_GETLINEENDPOSITION, last));
}

// Find and replace
int TMemoSource::SearchFlags() const {
  int flags = 0;
  if (search_.CaseSensitive) flags |= Sci::SCFIND_MATCHCASE;
  if (search_.WholeWords) flags |= Sci::SCFIND_WHOLEWORD;
  // Regular expressions use the C++11 regex engine rather than Scintilla's basic one.
  if (search_.RegularExpressions) flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
  return flags;
}

bool TMemoSource::SearchFrom(int from, int to, bool select) {
  QsciScintilla* t = Target();
  const QByteArray needle = search_.Text.toUtf8();
  // An empty search text never matches.
  if (needle.isEmpty()) return false;
  t->SendScintilla(Sci::SCI_SETTARGETRANGE, from, static_cast<long>(to));
  t->SendScintilla(Sci::SCI_SETSEARCHFLAGS, SearchFlags());
  // A target whose start is after its end makes Scintilla search backwards. On success, the target
  // is left covering the match.
  const long pos = t->SendScintilla(Sci::SCI_SEARCHINTARGET, needle.size(), needle.constData());
  if (pos < 0) return false;
  if (select) {
    const long tEnd = Send(t, Sci::SCI_GETTARGETEND);
    if (Has(options_, TMemoSourceOption::SelectFoundText)) {
      Send(t, Sci::SCI_SETSEL, pos, tEnd);
    } else {
      // Without SelectFoundText the caret goes to the match's start when searching backward and to
      // its end when searching forward, so repeated searches move on.
      Send(t, Sci::SCI_GOTOPOS, search_.Backward ? pos : tEnd);
    }
    Send(t, Sci::SCI_SCROLLRANGE, tEnd, pos);
  }
  return true;
}

namespace {
struct Scope {
  int start;
  int end;
};
Scope ScopeOf(QsciScintilla* t, const TSearchOptions& o) {
  // A Selected scope with no selection falls back to the whole text.
  if (o.Scope == TSearchScope::Selected && t->hasSelectedText()) {
    return {static_cast<int>(Send(t, Sci::SCI_GETSELECTIONSTART)),
            static_cast<int>(Send(t, Sci::SCI_GETSELECTIONEND))};
  }
  return {0, static_cast<int>(Send(t, Sci::SCI_GETLENGTH))};
}
}  // namespace

bool TMemoSource::Find() {
  QsciScintilla* t = Target();
  const Scope s = ScopeOf(t, search_);
  const int caret = static_cast<int>(Send(t, Sci::SCI_GETCURRENTPOS));
  // A Selected scope always searches its whole range, whatever the origin.
  const bool entire =
      search_.Origin == TSearchOrigin::EntireScope || search_.Scope == TSearchScope::Selected;
  if (search_.Backward) {
    // For a backward search the range is passed end-first, for example from the caret back to the
    // scope start.
    const int from = entire ? s.end : std::clamp(caret, s.start, s.end);
    return SearchFrom(from, s.start, true);
  }
  const int from = entire ? s.start : std::clamp(caret, s.start, s.end);
  return SearchFrom(from, s.end, true);
}

bool TMemoSource::FindNext() {
  QsciScintilla* t = Target();
  const int selStart = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONSTART));
  const int selEnd = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONEND));
  const int len = static_cast<int>(Send(t, Sci::SCI_GETLENGTH));
  // Continues from the edge of the selection through the whole text, ignoring scope.
  return search_.Backward ? SearchFrom(selStart, 0, true) : SearchFrom(selEnd, len, true);
}

bool TMemoSource::ReplaceNext() {
  QsciScintilla* t = Target();
  const int selStart = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONSTART));
  const int selEnd = static_cast<int>(Send(t, Sci::SCI_GETSELECTIONEND));
  // Is the selection exactly a match?
  bool isMatch = false;
  // Searches only within the selection; the selection counts as a match only if the match found
  // covers it exactly.
  if (selEnd > selStart && SearchFrom(selStart, selEnd, false)) {
    isMatch =
        Send(t, Sci::SCI_GETTARGETSTART) == selStart && Send(t, Sci::SCI_GETTARGETEND) == selEnd;
  }
  if (!isMatch) return Find();
  if (search_.PromptOnReplace && OnReplacePrompt) {
    // With no prompt callback set, every match is replaced without asking.
    switch (OnReplacePrompt(SelectedText())) {
      case TReplaceAnswer::Cancel:
        return false;
      case TReplaceAnswer::No:
        return FindNext();
      case TReplaceAnswer::All:
        return ReplaceAll() > 0;
      case TReplaceAnswer::Yes:
        break;
    }
  }
  const QByteArray rep = search_.ReplaceText.toUtf8();
  // The regex replace expands group references from the last regex search, so the SearchFrom above
  // must have just run.
  const unsigned msg =
      search_.RegularExpressions ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
  const long n = t->SendScintilla(msg, rep.size(), rep.constData());
  // n is the length of the replacement. Forward, the caret goes after it so the next match is
  // searched past it; backward, the caret goes to its start.
  if (search_.Backward) {
    Send(t, Sci::SCI_SETSEL, selStart, selStart);
  } else {
    Send(t, Sci::SCI_SETSEL, selStart + n, selStart + n);
  }
  return FindNext();
}

int TMemoSource::ReplaceAll() {
  QsciScintilla* t = Target();
  const QByteArray needle = search_.Text.toUtf8();
  if (needle.isEmpty()) return 0;
  Scope s = ScopeOf(t, search_);
  // A global search from the cursor covers caret to end when going forward, and start to caret
  // when going backward.
  if (search_.Scope == TSearchScope::Global && search_.Origin == TSearchOrigin::FromCursor) {
    s.start = static_cast<int>(search_.Backward ? 0 : Send(t, Sci::SCI_GETCURRENTPOS));
    if (search_.Backward) s.end = static_cast<int>(Send(t, Sci::SCI_GETCURRENTPOS));
  }
  const QByteArray rep = search_.ReplaceText.toUtf8();
  const unsigned msg =
      search_.RegularExpressions ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
  int count = 0;
  bool askEach = search_.PromptOnReplace && OnReplacePrompt;
  int pos = s.start;
  int end = s.end;
  // All replacements form a single undo step.
  Send(t, Sci::SCI_BEGINUNDOACTION);
  while (pos <= end) {
    t->SendScintilla(Sci::SCI_SETTARGETRANGE, pos, static_cast<long>(end));
    t->SendScintilla(Sci::SCI_SETSEARCHFLAGS, SearchFlags());
    const long found = t->SendScintilla(Sci::SCI_SEARCHINTARGET, needle.size(), needle.constData());
    if (found < 0) break;
    const int tStart = static_cast<int>(found);
    const int tEnd = static_cast<int>(Send(t, Sci::SCI_GETTARGETEND));
    if (askEach) {
      Send(t, Sci::SCI_SETSEL, tStart, tEnd);
      const TReplaceAnswer a = OnReplacePrompt(QString::fromUtf8(RangeBytes(t, tStart, tEnd)));
      if (a == TReplaceAnswer::Cancel) break;
      if (a == TReplaceAnswer::No) {
        // Declining skips past the match, by at least one byte when the match is empty.
        pos = std::max(tEnd, tStart + 1);
        continue;
      }
      if (a == TReplaceAnswer::All) askEach = false;
      // The target is set to the match again before replacing, so the replace acts on this match
      // whatever ran during the prompt.
      t->SendScintilla(Sci::SCI_SETTARGETRANGE, tStart, static_cast<long>(tEnd));
    }
    const int n = static_cast<int>(t->SendScintilla(msg, rep.size(), rep.constData()));
    ++count;
    // The scope end moves by the change in length. For example, replacing "ab" with "xyz" moves
    // end up by 1, and the search resumes at tStart + 3.
    end += n - (tEnd - tStart);
    pos = tStart + n;
    if (tEnd == tStart) ++pos;  // an empty match must not repeat forever
  }
  Send(t, Sci::SCI_ENDUNDOACTION);
  return count;
}

// Options
void TMemoSource::SetOptions(TMemoSourceOptions options) {
  options_ = options;
  // OptionsChanged is emitted even when the value is unchanged.
  emit OptionsChanged();
}
void TMemoSource::SetBlockIndent(int n) {
  // Values outside 1..64 are clamped, so 0 becomes 1.
  blockIndent_ = std::clamp(n, 1, 64);
  emit OptionsChanged();
}
void TMemoSource::SetSpacesInTab(int n) {
  spacesInTab_ = std::clamp(n, 1, 64);
  emit OptionsChanged();
}
void TMemoSource::SetTabStops(const QString& stops) {
  // Stored as given; it is only interpreted when TabWidthFromStops is applied to it.
  tabStops_ = stops;
  emit OptionsChanged();
}

void TMemoSource::SetSyntaxScheme(std::shared_ptr<const TSyntaxScheme> scheme) {
  scheme_ = std::move(scheme);
  emit SyntaxSchemeChanged();
}

}  // namespace vorlan
