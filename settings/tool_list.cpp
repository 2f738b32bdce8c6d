#include "settings/tool_list.h"

namespace vorlan {

QString ToolLineText(const ToolRecord& tool) {
  const QString name = tool.name.left(kMaxToolNameLength);
  return name + u'=' + name + u'\t' + tool.fileName + u'\t' + tool.workDir + u'\t' + tool.params +
         u'\t' + QString::number(tool.mark);
}

namespace {

// Where the fields start: after the "=" that follows the key. The key is the name again, so a
// name holding "=" is found by its two equal halves; otherwise the first "=" ends the key.
qsizetype FieldsStart(const QString& line) {
  const qsizetype tab = line.indexOf(u'\t');
  if (tab > 0 && tab % 2 == 1) {
    const qsizetype half = tab / 2;
    if (line[half] == u'=' &&
        QStringView(line).left(half) == QStringView(line).sliced(half + 1, half)) {
      return half + 1;
    }
  }
  const qsizetype equals = line.indexOf(u'=');
  return equals < 0 ? -1 : equals + 1;
}

}  // namespace

bool ParseToolLine(const ToolList& list, int index, ToolRecord& tool) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return false;
  const QString& line = list[index].text;
  const qsizetype start = FieldsStart(line);
  if (start < 0 || start >= line.size()) return false;
  QString fields[4];
  int field = 0;
  QString current;
  for (qsizetype i = start; i < line.size() && field < 4; ++i) {
    if (line[i] == u'\t') {
      fields[field++] = current;
      current.clear();
      continue;
    }
    current.append(line[i]);
    if (current.size() >= kMaxToolFieldLength) break;
  }
  tool = ToolRecord{fields[0], fields[1],        fields[2],
                    fields[3], list[index].mark, list[index].placeholders};
  return true;
}

void SetToolLine(ToolList& list, int index, const ToolRecord& tool) {
  ToolLine line{ToolLineText(tool), tool.mark, tool.placeholders};
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    list.push_back(std::move(line));
  } else {
    list[index] = std::move(line);
  }
}

}  // namespace vorlan
