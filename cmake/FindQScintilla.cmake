# Finds QScintilla 2 for Qt 6, which ships neither a CMake config nor a pkg-config file.
# Defines the imported target QScintilla::QScintilla (include folder, QSCINTILLA_DLL, and the Qt
# libraries it needs). Include this file after find_package(Qt6 ... Widgets PrintSupport).
if(TARGET QScintilla::QScintilla)
  return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport Gui)
get_target_property(_vorlan_qt_includes Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)

find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
  HINTS ${_vorlan_qt_includes}
  PATH_SUFFIXES qt6 x86_64-linux-gnu/qt6 aarch64-linux-gnu/qt6)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt6 qscintilla2_qt6d)

if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
  message(FATAL_ERROR "QScintilla for Qt 6 not found (install libqscintilla2-qt6-dev)")
endif()

add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION "${QSCINTILLA_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${QSCINTILLA_INCLUDE_DIR}"
  INTERFACE_COMPILE_DEFINITIONS QSCINTILLA_DLL
  INTERFACE_LINK_LIBRARIES "Qt6::Widgets;Qt6::PrintSupport;Qt6::Gui")
message(STATUS "QScintilla: ${QSCINTILLA_LIBRARY}")
