// Feeds arbitrary bytes to the scheme file parser and, when they parse, highlights a few lines
// with the result: neither may crash or read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_highlighter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const vorlan::TSyntaxScheme scheme = vorlan::SchemeFromJson(bytes);
    vorlan::TSchemeHighlighter h(scheme);
    static const std::string lines[] = {"int x = 0x1F; // c /* d", "\"a\\\"b\" */ <x> 1.5e3", "",
                                        "{$I x} 'it''s' # p", "</script> end"};
    int state = 0;
    for (const std::string& l : lines) {
      std::string buf(l.size(), '\0');
      state = h.StyleLine(l.data(), static_cast<int>(l.size()), state,
                          reinterpret_cast<uint8_t*>(buf.data()));
    }
    (void)vorlan::SchemeToJson(scheme);
  } catch (const vorlan::ESchemeError&) {
  }
  return 0;
}
