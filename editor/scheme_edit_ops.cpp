/*
 * Plain functions that change a syntax scheme in place for the scheme editor. Blocks form a tree
 * through their parent IDs, and the list order is kept as a depth-first walk of that tree;
 * DropBlock and TidyScheme end with OrderBlocksByTree. Descendant and parent checks stop a block
 * from being placed under itself. Copies between schemes renumber block and style IDs, and tidying
 * switches off options that have nothing to act on and drops unreferenced styles.
 */
#include "editor/scheme_edit_ops.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace vorlan {

namespace {

// A list counts as used when it holds any token, whether switched on or not.
bool AnyUsed(const std::vector<TSyntaxToken>& list) { return !list.empty(); }

// Hands each font ID field of a block to f by reference: the seven FI fields, the FontID of every
// token in the eleven token lists, and each keyword set's FontID, so f may rewrite them.
template <class F>
void ForEachFontRef(TSyntaxBlock& b, F f) {
  for (int* id : {&b.FIText, &b.FISymbol, &b.FIDirective, &b.FIIntNum, &b.FIFloatNum, &b.FIHexNum,
                  &b.FIIdentifier}) {
    f(*id);
  }
  for (auto* list :
       {&b.SingleLineCommentDelimiters, &b.MultiLineCommentDelimiters, &b.FullLineCommentDelimiters,
        &b.SingleLineStringDelimiters, &b.MultiLineStringDelimiters, &b.NumPrefixes, &b.NumSuffixes,
        &b.NumPrefixesSuffixes, &b.IdentPrefixes, &b.IdentSuffixes, &b.IdentPrefixesSuffixes}) {
    for (TSyntaxToken& t : *list) f(t.FontID);
  }
  for (TKeywordSet& k : b.KeywordSets) f(k.FontID);
}

int IndexOfBlock(const TSyntaxScheme& s, int id) {
  for (size_t i = 0; i < s.SyntaxBlocks.size(); ++i) {
    if (s.SyntaxBlocks[i].ID == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void TidyScheme(TSyntaxScheme& scheme) {
  for (TSyntaxBlock& b : scheme.SyntaxBlocks) {
    if (b.MetaSymbol.isEmpty()) b.UseMetaSymbol = false;
    if (b.LineDirectivePrefix.isEmpty()) b.UseLineDirectives = false;
    if (!AnyUsed(b.SingleLineCommentDelimiters)) b.UseSingleLineComments = false;
    if (!AnyUsed(b.MultiLineCommentDelimiters)) b.UseMultiLineComments = false;
    if (!AnyUsed(b.FullLineCommentDelimiters)) b.UseFullLineComments = false;
    if (!AnyUsed(b.SingleLineStringDelimiters)) b.UseSingleLineStrings = false;
    if (!AnyUsed(b.MultiLineStringDelimiters)) b.UseMultiLineStrings = false;
    if (!AnyUsed(b.NumPrefixes)) b.UsePrefixedNumbers = false;
    if (!AnyUsed(b.NumSuffixes)) b.UseSuffixedNumbers = false;
    // Composition keeps the combined switch on even with an empty list.
    if (!AnyUsed(b.NumPrefixesSuffixes) && !b.UsePSNumComposition) {
      b.UsePrefixedSuffixedNumbers = false;
    }
    if (!AnyUsed(b.IdentPrefixes)) b.UsePrefixedIdentifiers = false;
    if (!AnyUsed(b.IdentSuffixes)) b.UseSuffixedIdentifiers = false;
    if (!AnyUsed(b.IdentPrefixesSuffixes)) b.UsePrefixedSuffixedIdentifiers = false;
    if (b.KeywordSets.empty()) b.UseKeywords = false;
    // Runs after the single switches are cleared, so it sees their new values.
    if (!b.UseSingleLineComments && !b.UseMultiLineComments && !b.UseFullLineComments) {
      b.UseComments = false;
    }
    if (!b.UseSingleLineStrings && !b.UseMultiLineStrings) b.UseStrings = false;
  }
  std::set<int> used;
  for (TSyntaxBlock& b : scheme.SyntaxBlocks) {
    ForEachFontRef(b, [&](int& id) {
      // Negative IDs mean no style and keep no entry alive.
      if (id >= 0) used.insert(id);
    });
  }
  // With no reference at all, the table is left whole.
  if (!used.empty()) {
    std::erase_if(scheme.FontTable,
                  [&](const TSchemeStyle& s) { return used.count(s.FontID) == 0; });
  }
  OrderBlocksByTree(scheme);
}

void OrderBlocksByTree(TSyntaxScheme& scheme) {
  // parents[k] is block k's parent ID, negative for none; the indexes refer to the order before
  // the rebuild.
  const std::vector<int> parents = scheme.EffectiveParents();
  const size_t n = scheme.SyntaxBlocks.size();
  std::vector<TSyntaxBlock> out;
  out.reserve(n);
  std::vector<bool> placed(n, false);
  // Depth-first: a block, then its children in list order. placed stops a block from being taken
  // twice, which also ends any cycle.
  std::function<void(size_t)> place = [&](size_t i) {
    if (placed[i]) return;
    placed[i] = true;
    out.push_back(scheme.SyntaxBlocks[i]);
    for (size_t k = 0; k < n; ++k) {
      if (parents[k] == scheme.SyntaxBlocks[i].ID && k != i) place(k);
    }
  };
  for (size_t i = 0; i < n; ++i) {
    if (parents[i] < 0) place(i);
  }
  for (size_t i = 0; i < n; ++i) place(i);  // a repeated ID: keep it all the same
  scheme.SyntaxBlocks = std::move(out);
}

std::vector<int> BlockDescendants(const TSyntaxScheme& scheme, int id) {
  const std::vector<int> parents = scheme.EffectiveParents();
  std::vector<int> out;
  std::set<int> inTree{id};
  bool grew = true;
  // Sweeps until nothing is added, so a child listed before its parent is still found on a later
  // sweep: with C under B under A and C listed first, sweep one adds B and sweep two adds C.
  while (grew) {
    grew = false;
    for (size_t i = 0; i < parents.size(); ++i) {
      const int bid = scheme.SyntaxBlocks[i].ID;
      if (parents[i] >= 0 && inTree.count(parents[i]) && !inTree.count(bid)) {
        inTree.insert(bid);
        out.push_back(bid);
        grew = true;
      }
    }
  }
  return out;
}

bool CanBeParent(const TSyntaxScheme& scheme, int id, int parentId) {
  if (parentId == id || IndexOfBlock(scheme, parentId) < 0) return false;
  const std::vector<int> below = BlockDescendants(scheme, id);
  return std::find(below.begin(), below.end(), parentId) == below.end();
}

int RemoveBlockTree(TSyntaxScheme& scheme, int id) {
  const int index = IndexOfBlock(scheme, id);
  if (index <= 0) return -1;  // the root stays
  // Read before the erase, while index still points at the block.
  const int parent = scheme.EffectiveParents()[index];
  std::set<int> gone{id};
  for (int d : BlockDescendants(scheme, id)) gone.insert(d);
  std::erase_if(scheme.SyntaxBlocks, [&](const TSyntaxBlock& b) { return gone.count(b.ID) > 0; });
  return parent;
}

bool DropBlock(TSyntaxScheme& scheme, int dragId, int targetId, bool asChild) {
  const int from = IndexOfBlock(scheme, dragId);
  const int to = IndexOfBlock(scheme, targetId);
  // Index 0 is the root and cannot be dragged, and CanBeParent also refuses the dragged block's
  // own subtree.
  if (from <= 0 || to < 0 || !CanBeParent(scheme, dragId, targetId)) return false;
  if (asChild) {
    // Only the parent changes; the reorder below moves the block under its new parent.
    scheme.SyntaxBlocks[from].ParentID = targetId;
  } else {
    if (to == 0) return false;
    TSyntaxBlock moved = scheme.SyntaxBlocks[from];
    // Takes the target's stored parent, so the block becomes the target's sibling.
    moved.ParentID = scheme.SyntaxBlocks[to].ParentID;
    scheme.SyntaxBlocks.erase(scheme.SyntaxBlocks.begin() + from);
    // The target's index is looked up again because the erase shifts it when the dragged block
    // came first; the block lands just before the target.
    scheme.SyntaxBlocks.insert(scheme.SyntaxBlocks.begin() + IndexOfBlock(scheme, targetId),
                               std::move(moved));
  }
  OrderBlocksByTree(scheme);
  return true;
}

int CopyBlockFrom(TSyntaxScheme& into, const TSyntaxScheme& from, int index, int parentId) {
  TSyntaxBlock b = from.SyntaxBlocks.at(static_cast<size_t>(index));
  // The new ID is set before the styles are copied, so each copy can carry it as its BlockID.
  b.ID = into.NewBlockID();
  b.ParentID = parentId;
  if (b.Name == QLatin1String("Default")) b.Name = from.Name;
  // Maps each source font ID to its copy, so elements that shared a style still share one
  // afterwards.
  std::map<int, int> copies;
  ForEachFontRef(b, [&](int& id) {
    const TSchemeStyle* style = from.FindStyle(id);
    if (!style) {
      // A reference to a style the source scheme lacks becomes no style.
      id = -1;
      return;
    }
    auto known = copies.find(id);
    if (known == copies.end()) {
      TSchemeStyle copy = *style;
      copy.FontID = into.NewFontID();
      copy.BlockID = b.ID;
      into.FontTable.push_back(copy);
      known = copies.emplace(id, copy.FontID).first;
    }
    id = known->second;
  });
  into.SyntaxBlocks.push_back(std::move(b));
  return into.SyntaxBlocks.back().ID;
}

// A negative fontId never matches, so it always gets a new default entry.
TSchemeStyle& StyleOf(TSyntaxScheme& scheme, int& fontId, int blockId) {
  for (TSchemeStyle& s : scheme.FontTable) {
    if (fontId >= 0 && s.FontID == fontId) return s;
  }
  TSchemeStyle s;
  s.FontID = scheme.NewFontID();
  s.BlockID = blockId;
  scheme.FontTable.push_back(s);
  fontId = s.FontID;
  return scheme.FontTable.back();
}

int AddKeyword(TKeywordSet& set, const QString& word) {
  // Duplicates are found without regard to case: adding " begin " to a set holding "Begin" returns
  // 0 and changes nothing.
  const QString w = word.trimmed();
  if (w.isEmpty()) return -1;
  QStringList words = set.Words();
  for (qsizetype i = 0; i < words.size(); ++i) {
    if (words[i].compare(w, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  }
  words << w;
  set.SetWords(words);
  return static_cast<int>(words.size() - 1);
}

QStringList KeywordsFromText(const QString& text) {
  QStringList words = text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
  // Sorting and unique are case-sensitive, so "If" and "if" both stay; "b, a\na" gives a and b.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace vorlan
