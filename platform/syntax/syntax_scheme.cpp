/*
 * Keeps the quoted keyword-list format and the scheme's lookup helpers. Words splits Keywords on
 * commas outside double quotes, and SetWords quotes any word holding a comma, quote or space
 * before joining. FindBlock, FindStyle and the NewID methods scan their vectors linearly.
 * EffectiveParents turns the ParentID links into a tree with no cycle.
 */
#include "platform/syntax/syntax_scheme.h"

#include <algorithm>
#include <set>

namespace vorlan {

// Reads one character at a time with a quoted flag; e.g. if, "a,b", "say ""hi""" gives if, a,b and
// say "hi". Each entry is trimmed after reading, quoted or not.
QStringList TKeywordSet::Words() const {
  QStringList out;
  QString cur;
  bool quoted = false;
  const QString& t = Keywords;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one literal quote and both characters are used
      // up; a single quote ends the quoted part.
      if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
        cur += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      // Blank entries are dropped, so ",," or a trailing comma adds nothing.
      if (!cur.trimmed().isEmpty()) out << cur.trimmed();
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.trimmed().isEmpty()) out << cur.trimmed();
  return out;
}

void TKeywordSet::SetWords(const QStringList& words) {
  QStringList parts;
  for (const QString& w : words) {
    // Quoting keeps a word holding a comma or quote as one entry; e.g. a,b is written as "a,b" and
    // say "hi" as "say ""hi""".
    const bool needQuotes =
        w.contains(',') || w.contains('"') || w.contains(' ') || w != w.trimmed();
    if (needQuotes) {
      QString q = w;
      q.replace('"', "\"\"");
      parts << '"' + q + '"';
    } else {
      parts << w;
    }
  }
  Keywords = parts.join(',');
}

// The root block sits at index 0 with no parent; EffectiveParents always leaves index 0 at the top
// level.
TSyntaxScheme::TSyntaxScheme() {
  TSyntaxBlock root;
  root.Name = "Default";
  root.ID = 0;
  root.ParentID = -1;
  SyntaxBlocks.push_back(root);
}

const TSyntaxBlock* TSyntaxScheme::FindBlock(int id) const {
  for (const TSyntaxBlock& b : SyntaxBlocks) {
    if (b.ID == id) return &b;
  }
  return nullptr;
}

const TSchemeStyle* TSyntaxScheme::FindStyle(int fontId) const {
  if (fontId < 0) return nullptr;
  for (const TSchemeStyle& s : FontTable) {
    if (s.FontID == fontId) return &s;
  }
  return nullptr;
}

int TSyntaxScheme::NewBlockID() const {
  int id = 0;
  // Gives one past the largest ID, or 0 for an empty list; IDs 0 and 3 give 4, so gaps are not
  // reused.
  for (const TSyntaxBlock& b : SyntaxBlocks) id = std::max(id, b.ID + 1);
  return id;
}

int TSyntaxScheme::NewFontID() const {
  int id = 0;
  for (const TSchemeStyle& s : FontTable) id = std::max(id, s.FontID + 1);
  return id;
}

std::vector<int> TSyntaxScheme::EffectiveParents() const {
  const size_t n = SyntaxBlocks.size();
  std::vector<int> parent(n, -1);
  auto indexOf = [&](int id) -> int {
    for (size_t i = 0; i < n; ++i) {
      if (SyntaxBlocks[i].ID == id) return static_cast<int>(i);
    }
    return -1;
  };
  for (size_t i = 0; i < n; ++i) {
    const int p = indexOf(SyntaxBlocks[i].ParentID);
    // The first block is the root; a block whose ID repeats an earlier one cannot be a parent.
    if (i != 0 && p >= 0 && p != static_cast<int>(i)) parent[i] = SyntaxBlocks[p].ID;
  }
  // Break cycles: walk up from each block; a block that meets itself goes to the top level.
  for (size_t i = 0; i < n; ++i) {
    // parent is changed in place, so later walks see earlier detachments: with A→B→A, A's walk
    // meets A again and A goes to the top, then B's walk ends at A and B stays under A.
    std::set<int> seen{static_cast<int>(i)};
    int cur = static_cast<int>(i);
    while (parent[cur] >= 0) {
      cur = indexOf(parent[cur]);
      if (cur < 0) break;
      if (!seen.insert(cur).second) {
        parent[i] = -1;
        break;
      }
    }
  }
  return parent;
}

}  // namespace vorlan
