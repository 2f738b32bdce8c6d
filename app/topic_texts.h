#pragma once

// Small text rules of the tree and topic commands, kept free of windows.

#include <QString>

namespace vorlan {

/// The longest folder or topic name.
inline constexpr int kMaxNameLength = 150;

/// `text` without TAB, LF and CR.
QString RemoveControlChars(const QString& text);

/// A name as entered (control characters removed) or empty when that leaves nothing or more
/// than kMaxNameLength characters.
QString AcceptedName(const QString& text);

/// `SetTopicSheetCaption`: "  Topic Editor  " for an empty text; texts longer than 25
/// characters cut to 22 and "...".
QString TopicSheetCaption(const QString& text);

/// "Save changes to topic:\n   '<name>' ?"
QString SaveTopicQuestion(const QString& name);

/// The delete confirmation texts for a topic and for a folder.
QString DeleteTopicQuestion(const QString& caption);
QString DeleteFolderQuestion(const QString& caption);

/// The name-field rule on leaving it: cut to 150 characters, control characters removed.
QString TidyNameField(const QString& text);

/// The database file extension question's text.
QString InvalidExtensionQuestion(const QString& name, const QString& extension,
                                 const QString& fixedName);

}  // namespace vorlan
