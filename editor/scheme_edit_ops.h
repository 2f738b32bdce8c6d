// Edits of a syntax scheme that the scheme editor offers, as plain functions over the model:
// tidying, the block tree and its order, copying a block from another scheme, keywords.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/syntax/syntax_scheme.h"

namespace vorlan {

/// Clears every switch that has nothing to act on (an empty list, no meta character, no
/// directive prefix; UseComments/UseStrings when none of their kinds is left), then deletes the
/// FontTable entries that nothing refers to (only when at least one is referred to), and puts
/// the blocks into tree order.
void TidyScheme(TSyntaxScheme& scheme);

/// Puts the block list into the order of the tree: the root first, each block after its parent,
/// children in their present order; blocks at the top level follow the root's subtree.
void OrderBlocksByTree(TSyntaxScheme& scheme);

/// The IDs of the blocks below `id` in the tree (not `id` itself).
std::vector<int> BlockDescendants(const TSyntaxScheme& scheme, int id);

/// True when `parentId` may become the parent of block `id`: it names a block that is neither
/// `id` itself nor below it.
bool CanBeParent(const TSyntaxScheme& scheme, int id, int parentId);

/// Removes block `id` with every block below it; returns the ID of its parent (-1 if none).
int RemoveBlockTree(TSyntaxScheme& scheme, int id);

/// Dragging block `dragId` onto `targetId`: as its child, or to its place in the list with its
/// parent. Refused (false) for the root, a drop onto itself or a block below it, and a plain
/// drop onto the root.
bool DropBlock(TSyntaxScheme& scheme, int dragId, int targetId, bool asChild);

/// Appends a copy of `from`.SyntaxBlocks[index] under `parentId` with a new ID; a block named
/// "Default" takes `from`'s name; every style it refers to is copied as a new FontTable entry.
/// Returns the new block's ID.
int CopyBlockFrom(TSyntaxScheme& into, const TSyntaxScheme& from, int index, int parentId);

/// The style an element refers to, creating a FontTable entry (with `blockId`) when it has none
/// or names none; `fontId` is updated to refer to it.
TSchemeStyle& StyleOf(TSyntaxScheme& scheme, int& fontId, int blockId);

/// Adds a trimmed word to a keyword set unless it is empty or already there (without regard to
/// case); returns its position in the set's words, -1 for an empty word.
int AddKeyword(TKeywordSet& set, const QString& word);

/// A keyword file's words: split at line breaks, blanks and commas, sorted, without duplicates.
QStringList KeywordsFromText(const QString& text);

}  // namespace vorlan
