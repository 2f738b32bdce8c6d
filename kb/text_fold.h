#pragma once

// Case folding and the word rule of topic search, for every letter of Unicode. For ASCII they
// are the classic rules: "A".."Z" fold to "a".."z", and only letters join words (digits, the
// underscore, blanks and punctuation separate them). Beyond ASCII, "É" folds to "é" and "é" is a
// letter. Folding keeps the length of a text in UTF-16 units, so a position found in a folded
// text is the same position in the text as typed.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vorlan {

/// `text` with every character replaced by its simple case fold (a character whose fold would
/// change the length stays as it is).
QString FoldCase(QStringView text);
/// The same into `folded`, which keeps its memory for the next text.
void FoldCaseInto(QStringView text, QString& folded);

/// The ASCII bytes of `bytes` with "A".."Z" lowered into `folded` (resized to fit). False, with
/// `folded` undefined, when a byte is 0x80 or above: the caller folds the decoded text instead.
bool FoldAsciiBytes(QByteArrayView bytes, QByteArray& folded);

/// Whether the code point `c` joins a word: any letter, in any script.
bool IsWordLetter(char32_t c);

/// `FindTopicText`: the 0-based index of the leftmost occurrence of `t` in `s` (compared unit by
/// unit; the caller has folded both when case does not matter), or -1 when s or t is empty or t
/// is longer than s. With `wholeWords` the leftmost occurrence counts only when no letter touches
/// it on either side; when it does, the result is -1 (later occurrences are not tried).
int FindTopicText(QStringView s, QStringView t, bool wholeWords);

/// For the as-you-type filter: case folded, accents and other combining marks removed
/// ("Été" gives "ete").
QString FoldForFilter(QStringView text);

}  // namespace vorlan
