// Writes the arguments it received, each ended by a NUL byte, to "received.args" in its working
// folder (through a temporary file and a rename, so a reader never sees half of it).
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  std::FILE* f = std::fopen("received.args.tmp", "wb");
  if (!f) return 1;
  for (int i = 1; i < argc; ++i) {
    std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, f);
  }
  if (std::fclose(f) != 0) return 1;
  return std::rename("received.args.tmp", "received.args") == 0 ? 0 : 1;
}
