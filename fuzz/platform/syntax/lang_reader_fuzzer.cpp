// Feeds arbitrary bytes to the ".lang" reader and, when they describe a language, builds its
// scheme and highlights a few lines with it: none of it may crash or read outside a buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/syntax/lang_reader.h"
#include "platform/syntax/scheme_file.h"
#include "platform/syntax/scheme_highlighter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const vorlan::TSyntaxScheme scheme = vorlan::SchemeFromDescription(vorlan::ReadLangFile(bytes));
    vorlan::TSchemeHighlighter h(scheme);
    static const std::string lines[] = {"int x = 0x1F; // c /* d", "\"a\\\"b\" */ # p", ""};
    int state = 0;
    for (const std::string& l : lines) {
      std::string buf(l.size(), '\0');
      state = h.StyleLine(l.data(), static_cast<int>(l.size()), state,
                          reinterpret_cast<uint8_t*>(buf.data()));
    }
  } catch (const vorlan::ESchemeError&) {
  }
  return 0;
}
