# Prints "name|corpus" for every fuzz target of a configured build: cmake -P ListFuzzers.cmake <build>
file(STRINGS "${CMAKE_ARGV3}/fuzzers.txt" lines)
foreach(line IN LISTS lines)
  message("${line}")
endforeach()
