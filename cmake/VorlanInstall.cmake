# `cmake --install`: the programs with the files they find beside themselves, commands on PATH,
# and the desktop integration (menu entries, icon, the MIME type of ".vnb" and ".vnx").
#
# The programs look for syntaxschemes/ beside their executable, and the tray launcher starts
# vorlan from its own folder, so the three live together in lib/vorlan/; bin/ holds links.
include(GNUInstallDirs)
set(vorlan_program_dir ${CMAKE_INSTALL_LIBDIR}/vorlan)

foreach(program vorlan vorlan-kb vorlan-tray)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${vorlan_program_dir})
  file(RELATIVE_PATH link_target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${vorlan_program_dir}/${program})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${link_target}\" \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ${link_target}\")")
endforeach()

if(TARGET vorlan OR TARGET vorlan-kb)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/syntaxschemes/
          DESTINATION ${vorlan_program_dir}/syntaxschemes
          PATTERN tools EXCLUDE)
endif()
if(TARGET vorlan)
  if(EXISTS ${PROJECT_SOURCE_DIR}/data/help)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${vorlan_program_dir}/help)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/io.github.vorlan.Vorlan.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres show, under the same id as the desktop entry.
  set(VORLAN_HOMEPAGE "https://github.com/vorlan/vorlan" CACHE STRING
      "The project's web address, for the software centre data")
  configure_file(${PROJECT_SOURCE_DIR}/data/desktop/io.github.vorlan.Vorlan.metainfo.xml.in
                 ${PROJECT_BINARY_DIR}/io.github.vorlan.Vorlan.metainfo.xml @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/io.github.vorlan.Vorlan.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/vorlan-mime.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME vorlan.xml)
endif()
if(TARGET vorlan-tray)
  install(FILES ${PROJECT_SOURCE_DIR}/data/desktop/vorlan-tray.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(TARGET vorlan OR TARGET vorlan-tray)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vorlan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vorlan.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/vorlan.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Refresh the desktop's caches when installing into the running system (not into a DESTDIR
  # staging folder, whose packager does that).
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      foreach(step
          \"update-mime-database;\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\"
          \"update-desktop-database;\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
          \"gtk-update-icon-cache;-q;-t;\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
        list(GET step 0 tool)
        find_program(found_\${tool} \${tool})
        if(found_\${tool})
          list(REMOVE_AT step 0)
          execute_process(COMMAND \${found_\${tool}} \${step} RESULT_VARIABLE ignored
                          OUTPUT_QUIET ERROR_QUIET)
        endif()
      endforeach()
    endif()")
endif()

# Manual pages (section 1) of the programs built: the roff sources in data/man/ with this build's
# version and date filled in (the date honours SOURCE_DATE_EPOCH, for reproducible packages).
string(TIMESTAMP VORLAN_MAN_DATE "%Y-%m-%d" UTC)
foreach(program vorlan vorlan-kb vorlan-tray)
  if(TARGET ${program})
    configure_file(${PROJECT_SOURCE_DIR}/data/man/${program}.1.in
                   ${PROJECT_BINARY_DIR}/man/${program}.1 @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/man/${program}.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# Tab completion of vorlan-kb's commands, options, files and syntax names.
if(TARGET vorlan-kb)
  install(FILES ${PROJECT_SOURCE_DIR}/data/completion/vorlan-kb.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vorlan-kb)
  install(FILES ${PROJECT_SOURCE_DIR}/data/completion/_vorlan-kb
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions)
endif()
