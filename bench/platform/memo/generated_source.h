#pragma once

// A generated C++ source text of about `size` bytes (5 MB by default), the same for every run:
// comments, strings with escapes, numbers, keywords and a C++ Builder property per unit.

#include <QByteArray>

namespace vorlan::bench {

inline QByteArray GeneratedCppSource(qsizetype size = 5 * 1024 * 1024) {
  const QByteArray unit =
      "// Generated test code for highlighting speed\n"
      "#include <vector>\n"
      "/* A block comment that spans\n   two lines */\n"
      "namespace demo {\n"
      "class Widget : public Base {\n"
      " public:\n"
      "  int Compute(int value, double scale) const {\n"
      "    const char* name = \"widget \\\"quoted\\\" // not a comment\";\n"
      "    unsigned long mask = 0xFF00FF00UL;\n"
      "    for (int i = 0; i < value; ++i) { total += i * 2.5e3 + scale; }\n"
      "    return static_cast<int>(total) + 'x';\n"
      "  }\n"
      "  __property int Count = {read=FCount, write=SetCount};\n"
      "};\n"
      "}  // namespace demo\n\n";
  QByteArray out;
  out.reserve(size + unit.size());
  while (out.size() < size) out += unit;
  return out;
}

}  // namespace vorlan::bench
