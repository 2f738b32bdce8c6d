// ParseFieldList: the textual field list ("topic_id, N, 20, 0") of a table to create.

#include <QStringList>

#include "platform/dbf/dbf_header.h"
#include "platform/dbf/tz_dbf.h"

namespace vorlan {

// Each non-blank line must split on commas into exactly four parts. For example " id, n, 10, 0"
// becomes field ID of type 'N' with width 10 and no decimals. Any malformed line throws with the
// line quoted.
std::vector<DbfField> ParseFieldList(const QStringList& lines) {
  std::vector<DbfField> fields;
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    const QStringList parts = line.split(QLatin1Char(','));
    bool ok = parts.size() == 4;
    DbfField field;
    if (ok) {
      field.name = parts[0].trimmed().toUpper();
      const QString type = parts[1].trimmed().toUpper();
      // The size check matters because QString::contains would also accept a substring such as
      // "CN".
      ok = type.size() == 1 && QStringLiteral("CNLDM").contains(type) && !field.name.isEmpty();
      if (ok) field.type = type[0].toLatin1();
    }
    if (ok) field.width = parts[2].trimmed().toInt(&ok);
    if (ok) field.decimals = parts[3].trimmed().toInt(&ok);
    if (!ok) {
      throw DbfError(QStringLiteral("field list: \"%1\" is not \"name, type, width, decimals\"")
                         .arg(line)
                         .toStdString());
    }
    fields.push_back(field);
  }
  // The per-line parsing checks only shape. Name syntax, widths, decimals and duplicate names are
  // checked here for the whole list.
  dbf::ValidateFieldsForCreate(fields, QStringLiteral("field list"));
  return fields;
}

}  // namespace vorlan
