/*
 * Plain string helpers for names, captions and confirmation questions of the tree and topic
 * commands; they build text only and touch no widgets or database.
 */
#include "app/topic_texts.h"

namespace vorlan {

QString RemoveControlChars(const QString& text) {
  QString out = text;
  // Every occurrence is removed, not just leading or trailing ones: "a", TAB, "b", CR, LF becomes
  // "ab".
  out.remove(QLatin1Char('\t'));
  out.remove(QLatin1Char('\n'));
  out.remove(QLatin1Char('\r'));
  return out;
}

QString AcceptedName(const QString& text) {
  const QString name = RemoveControlChars(text);
  // Length is checked after removal, so a 152-character entry that holds two tabs still passes at
  // 150, while 151 visible characters give an empty result.
  return name.size() > kMaxNameLength ? QString() : name;
}

QString TopicSheetCaption(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("  Topic Editor  ");
  // A 26-character text gives its first 22 characters plus "...", 25 in all; a text of exactly 25
  // characters stays as it is.
  if (text.size() > 25) return text.left(22) + QStringLiteral("...");
  return text;
}

QString SaveTopicQuestion(const QString& name) {
  return QStringLiteral("Save changes to topic:\n   '") + name + QStringLiteral("' ?");
}

QString DeleteTopicQuestion(const QString& caption) {
  return QStringLiteral("Are you sure you want to delete the topic:\n\n'") + caption +
         QStringLiteral("'?");
}

QString DeleteFolderQuestion(const QString& caption) {
  return QStringLiteral("'") + caption + QStringLiteral("' is a folder.") + QStringLiteral("\n\n") +
         QStringLiteral("Are you sure you want to delete it ") +
         QStringLiteral("and all of it's contents?");
}

// Cuts before removing, so a 150-character field that holds one tab ends at 149 characters.
QString TidyNameField(const QString& text) { return RemoveControlChars(text.left(kMaxNameLength)); }

QString InvalidExtensionQuestion(const QString& name, const QString& extension,
                                 const QString& fixedName) {
  return QStringLiteral("Filename: '") + name + QStringLiteral("' contains an invalid") +
         QStringLiteral("\n") + QStringLiteral("file extension: '") + extension +
         QStringLiteral("'") + QStringLiteral("\n\n") + QStringLiteral("Change filename to '") +
         fixedName + QStringLiteral("'?");
}

}  // namespace vorlan
