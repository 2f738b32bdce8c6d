#pragma once

// Topic search: finds topics of the open database by a text in their name (the caption in the
// tree), their keywords or their text. The search walks the tree in pre-order from a start node,
// forwards or backwards, never wrapping around, over the whole tree or over the run of topics
// that sit directly in one folder. It either stops at the first hit or collects every hit.
// Nothing here needs a window: the main window shows what SearchTopics found, vorlan-kb prints
// it.
//
// Case folding and the word rule are those of kb/text_fold.h (every letter, not only ASCII).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "kb/topic_table.h"
#include "platform/tree/tree_model.h"

namespace vorlan {

/// The options of one search; the initial values are those of a first search.
struct TopicSearchOptions {
  bool titles = true;
  bool keywords = true;
  bool content = false;
  bool global = true;   // false: the selected folder only
  bool forward = true;  // towards the end of the tree
  bool caseSensitive = false;
  bool wholeWords = false;
  QString text;  // at most 255 characters
};

enum class TopicMatchKind { kTitle = 0, kKeywords = 1, kContent = 2, kNothing = 3 };

/// Where a hit is: in the caption (kTitle) or the keywords (kKeywords) at `position` for
/// `length` characters, or in line `line` (0-based) of the text at `position` (kContent).
struct TopicMatch {
  TopicMatchKind kind = TopicMatchKind::kNothing;
  int position = -1;
  int length = -1;
  int line = -1;
};

struct TopicHit {
  TreeNode* node = nullptr;
  TopicMatch match;
};

struct TopicSearchResult {
  /// The first hit, or none.
  TopicHit first;
  /// Every hit in the order of the walk (only the first one in one-match mode).
  std::vector<TopicHit> hits;
  bool Found() const { return first.node != nullptr; }
};

/// The node after `node` in pre-order over every node of the tree (expanded or not), or null.
TreeNode* NextTreeNode(const Tree& tree, const TreeNode* node);
/// The node before `node` in pre-order, or null.
TreeNode* PreviousTreeNode(const Tree& tree, const TreeNode* node);

/// Compares a search text with captions, keywords and stored topic texts, with the case and
/// word rules of one search. Reuses its buffers from one text to the next.
class TopicTextMatcher {
 public:
  TopicTextMatcher(const QString& text, bool caseSensitive, bool wholeWords);

  /// FindTopicText on `s` (folded first unless case matters).
  int Find(QStringView s);
  /// Looks for the text in the stored memo bytes `stored` (as TTzDbf::PeekMemoBytes gives them
  /// for a table with language driver `languageDriver`): the first line with a hit gives
  /// kContent with the line and the position in it. Lines break at CR LF, LF or CR.
  TopicMatch FindInMemo(QByteArrayView stored, uint8_t languageDriver, const TTzDbf& table);
  /// The same; without `locate`, a hit may come back with line and position -1 (whether the
  /// text holds the needle is all that is asked).
  TopicMatch FindInMemo(QByteArrayView stored, uint8_t languageDriver, const TTzDbf& table,
                        bool locate);
  /// The same over memo lines already read (the replacement text of an unreadable memo).
  TopicMatch FindInLines(const QStringList& lines);
  int TextLength() const { return static_cast<int>(text_.size()); }

 private:
  /// Whether the needle occurs anywhere in `bytes`, which hold UTF-8 text (case already
  /// folded when it does not matter); its byte offset through `offset`.
  bool OccursIn(QByteArrayView bytes, qsizetype& offset) const;
  TopicMatch FromOffset(QStringView text, qsizetype offset) const;

  QString text_;       // as compared: folded unless case matters
  QByteArray needle_;  // text_ in UTF-8
  bool caseSensitive_;
  bool wholeWords_;
  QString folded_;     // scratch
  QByteArray bytes_;   // scratch
  QString decoded_;    // scratch
  QStringList lines_;  // scratch
};

/// `SearchTopics`: walks `tree` from the node after (forwards) or before (backwards) `start`
/// and looks for `options.text` in each topic met, in its caption, keywords and text as the
/// options ask. `scopeFolder` empty searches to the end of the tree; otherwise the walk ends at
/// the first topic whose FolderPathOf is not exactly `scopeFolder`. Without `selectAll` the walk
/// ends at the first hit. The keywords of every record are read in one scan of the table under
/// its file lock; each topic text is read once at most (in record order when every hit is
/// wanted). An empty text finds nothing. With `selectAll` a hit in a text gives its line and
/// position only when `locateAll` is set (otherwise both are -1).
TopicSearchResult SearchTopics(Tree& tree, TopicTable& topics, const TopicSearchOptions& options,
                               const QString& scopeFolder, const TreeNode* start, bool selectAll,
                               bool locateAll = false);

/// Adds `text` at the top of a search history: entries equal to it ignoring case are dropped
/// first, then entries from the end while there are more than `maximum`. An empty text changes
/// nothing.
void AddToSearchHistory(QStringList& history, const QString& text, int maximum = 15);

}  // namespace vorlan
