# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb from a Linux build, a .zip from the Windows build (see CONTRIBUTING.md,
# "Packages").

# The Debian revision of the package: 1 for the first package of a version.
set(QOLT2WPT_PACKAGE_RELEASE 1)
set(QOLT2WPT_PACKAGE_MAINTAINER "qolt2wpt maintainers <maintainers@qolt2wpt.invalid>"
    CACHE STRING "Maintainer named in the packages, as \"Name <address>\"")

# What the packages carry, named once each, so that a program, a manual page
# or a sample is added to the packages by adding it to its list:
# - the programs, by their targets;
# - the manual pages, by their paths under man/: [LANGUAGE/]NAME.SECTION
#   (man/ja/qolt2wpt.1 is the Japanese page of qolt2wpt in section 1), in
#   the .deb only, where man finds them;
# - the samples, from examples/: a point list (NAME.qOLT.txt) with the
#   waypoint file it converts to (NAME.wpt), or with the checker's report
#   of it, in English and Japanese (NAME.report.txt, NAME.report.ja.txt).
# Each package holds the user's guides (docs/guide.*.txt), not the
# developers' README.
set(QOLT2WPT_PACKAGE_PROGRAMS qolt2wpt qolt2wpt-check)
set(QOLT2WPT_MANUAL_PAGES qolt2wpt.1 ja/qolt2wpt.1 qolt2wpt-check.1 ja/qolt2wpt-check.1)
set(QOLT2WPT_SAMPLES examples/tokyo.qOLT.txt examples/tokyo.wpt examples/traps.qOLT.txt examples/traps.report.txt
                     examples/traps.report.ja.txt)

# The files made for the packages in the build, from the sources in the
# repository, so that the same sources always give the same bytes: the
# "package-files" target, part of "all", which builds the programs too.
set(QOLT2WPT_PACKAGE_FILES_DIR ${PROJECT_BINARY_DIR}/package-files)
set(qolt2wpt_package_files "")

# Makes OUTPUT (in package-files/) from SOURCE (in the repository) with
# text_file.cmake's ARGN: the line ends, and the byte order mark or not.
function(qolt2wpt_package_text source output)
  add_custom_command(
    OUTPUT ${QOLT2WPT_PACKAGE_FILES_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/${source} -DOUTPUT=${QOLT2WPT_PACKAGE_FILES_DIR}/${output}
            ${ARGN} -P ${PROJECT_SOURCE_DIR}/cmake/text_file.cmake
    DEPENDS ${source} cmake/text_file.cmake
    COMMENT "Making ${output} from ${source}"
    VERBATIM)
  set(qolt2wpt_package_files ${qolt2wpt_package_files} ${QOLT2WPT_PACKAGE_FILES_DIR}/${output} PARENT_SCOPE)
endfunction()

# Makes OUTPUT (in package-files/) by compressing INPUT as Debian wants it
# (gzip_file.cmake: gzip -9n).
function(qolt2wpt_package_gzip input output)
  add_custom_command(
    OUTPUT ${QOLT2WPT_PACKAGE_FILES_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${QOLT2WPT_GZIP} -DINPUT=${input} -DOUTPUT=${QOLT2WPT_PACKAGE_FILES_DIR}/${output}
            -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS ${input} cmake/gzip_file.cmake
    COMMENT "Compressing ${output}"
    VERBATIM)
  set(qolt2wpt_package_files ${qolt2wpt_package_files} ${QOLT2WPT_PACKAGE_FILES_DIR}/${output} PARENT_SCOPE)
endfunction()

if(WIN32)
  # The .zip, unpacked by a user on a Japanese Windows: the programs, the
  # guide in Japanese (readme.txt, the name such tools' guides have there)
  # and in English, the licence, and the samples in a folder of their own.
  # The guides as UTF-8 with a byte order mark and CR LF line ends, which
  # Notepad shows correctly on Windows 7 to 11, and so the checker's reports
  # too; the licence and the sample point lists with CR LF, as a Windows
  # editor saves them (the tool reads either line end); the waypoint files
  # as they are, with the CR LF the tool writes.
  install(TARGETS ${QOLT2WPT_PACKAGE_PROGRAMS} RUNTIME DESTINATION .)
  # The linker writes the time of the link into an .exe's header, which no
  # Windows reads back (the version resource tells the version): zero
  # instead, so that the same sources give the same .exe whenever they are
  # linked.
  foreach(program IN LISTS QOLT2WPT_PACKAGE_PROGRAMS)
    target_link_options(${program} PRIVATE LINKER:--no-insert-timestamp)
  endforeach()
  qolt2wpt_package_text(docs/guide.ja.txt readme.txt -DLINE_ENDS=CRLF -DBYTE_ORDER_MARK=ON)
  qolt2wpt_package_text(docs/guide.en.txt readme_en.txt -DLINE_ENDS=CRLF -DBYTE_ORDER_MARK=ON)
  qolt2wpt_package_text(LICENSE LICENSE.txt -DLINE_ENDS=CRLF)
  install(FILES ${QOLT2WPT_PACKAGE_FILES_DIR}/readme.txt ${QOLT2WPT_PACKAGE_FILES_DIR}/readme_en.txt
                ${QOLT2WPT_PACKAGE_FILES_DIR}/LICENSE.txt DESTINATION .)
  foreach(sample IN LISTS QOLT2WPT_SAMPLES)
    cmake_path(GET sample FILENAME name)
    if(name MATCHES "\\.qOLT\\.txt$")
      qolt2wpt_package_text(${sample} sample/${name} -DLINE_ENDS=CRLF)
      install(FILES ${QOLT2WPT_PACKAGE_FILES_DIR}/sample/${name} DESTINATION sample)
    elseif(name MATCHES "\\.report(\\.[a-z]+)?\\.txt$")
      qolt2wpt_package_text(${sample} sample/${name} -DLINE_ENDS=CRLF -DBYTE_ORDER_MARK=ON)
      install(FILES ${QOLT2WPT_PACKAGE_FILES_DIR}/sample/${name} DESTINATION sample)
    else()
      install(FILES ${sample} DESTINATION sample)
    endif()
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS ${QOLT2WPT_PACKAGE_PROGRAMS} RUNTIME DESTINATION bin)
  # What the packaged programs do not need: the compilers' notes in
  # .comment, left by strip (CPACK_STRIP_FILES) as by default.
  foreach(program IN LISTS QOLT2WPT_PACKAGE_PROGRAMS)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:${program}>\"
                                    COMMAND_ERROR_IS_FATAL ANY)
                  endif()")
  endforeach()

  # The manual pages, and the changelog, compressed as Debian wants them;
  # the licence in Debian's machine-readable copyright format.
  find_program(QOLT2WPT_GZIP gzip REQUIRED)
  foreach(page IN LISTS QOLT2WPT_MANUAL_PAGES)
    # man/ja/qolt2wpt.1 goes to share/man/ja/man1/qolt2wpt.1.gz.
    cmake_path(GET page PARENT_PATH language)
    cmake_path(GET page EXTENSION LAST_ONLY section)
    string(SUBSTRING ${section} 1 -1 section)
    cmake_path(APPEND destination share man ${language} man${section})
    qolt2wpt_package_gzip(${PROJECT_SOURCE_DIR}/man/${page} man/${page}.gz)
    install(FILES ${QOLT2WPT_PACKAGE_FILES_DIR}/man/${page}.gz DESTINATION ${destination})
    unset(destination)
  endforeach()
  add_custom_command(
    OUTPUT ${QOLT2WPT_PACKAGE_FILES_DIR}/changelog.Debian
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DPACKAGE=qolt2wpt
            -DVERSION=${PROJECT_VERSION} -DRELEASE=${QOLT2WPT_PACKAGE_RELEASE}
            -DMAINTAINER=${QOLT2WPT_PACKAGE_MAINTAINER} -DOUTPUT=${QOLT2WPT_PACKAGE_FILES_DIR}/changelog.Debian
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    DEPENDS CHANGELOG.md cmake/debian_changelog.cmake
    COMMENT "Making the Debian changelog from CHANGELOG.md"
    VERBATIM)
  qolt2wpt_package_gzip(${QOLT2WPT_PACKAGE_FILES_DIR}/changelog.Debian changelog.Debian.gz)
  add_custom_command(
    OUTPUT ${QOLT2WPT_PACKAGE_FILES_DIR}/copyright
    COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DOUTPUT=${QOLT2WPT_PACKAGE_FILES_DIR}/copyright
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
    DEPENDS LICENSE cmake/debian_copyright.cmake
    COMMENT "Making the Debian copyright file from LICENSE"
    VERBATIM)
  list(APPEND qolt2wpt_package_files ${QOLT2WPT_PACKAGE_FILES_DIR}/copyright)

  # The guides as they are in the repository (UTF-8, LF), under the names
  # Debian gives a package's README and its translations.
  install(FILES docs/guide.en.txt DESTINATION share/doc/qolt2wpt RENAME README)
  install(FILES docs/guide.ja.txt DESTINATION share/doc/qolt2wpt RENAME README.ja)
  install(FILES ${QOLT2WPT_PACKAGE_FILES_DIR}/copyright ${QOLT2WPT_PACKAGE_FILES_DIR}/changelog.Debian.gz
          DESTINATION share/doc/qolt2wpt)
  install(FILES ${QOLT2WPT_SAMPLES} DESTINATION share/doc/qolt2wpt/examples)
  # lintian's one objection, to the Shift_JIS of the sample, answered.
  install(FILES cmake/lintian-overrides DESTINATION share/lintian/overrides RENAME qolt2wpt)
  set(CPACK_GENERATOR DEB)
endif()
add_custom_target(package-files ALL DEPENDS ${qolt2wpt_package_files})
add_dependencies(package-files ${QOLT2WPT_PACKAGE_PROGRAMS})

set(CPACK_PACKAGE_NAME qolt2wpt)
set(CPACK_PACKAGE_VENDOR "qolt2wpt maintainers")
set(CPACK_PACKAGE_CONTACT "${QOLT2WPT_PACKAGE_MAINTAINER}")
# The summary stays under 80 characters, the description's lines under 80
# columns: Debian's package tools show them as they are.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert point lists (NAME.qOLT.txt) into waypoint files (NAME.wpt)")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "qolt2wpt is a small console tool. It asks for a base name, reads the\n"
       "point list NAME.qOLT.txt, a text list of labelled geographic points, and\n"
       "writes the fixed-column waypoint file NAME.wpt, one record per point.\n"
       "\n"
       "The name can be typed at the prompt or piped in from a script. The\n"
       "dialogue is Japanese in Shift_JIS, the same bytes on every platform; to\n"
       "read it on a UTF-8 terminal, start the tool with luit:\n"
       "  luit -encoding SJIS -- qolt2wpt\n"
       "\n"
       "qolt2wpt-check tells, line by line, what qolt2wpt will make of a point\n"
       "list where that differs from what the list says: a dropped last line, a\n"
       "number read from the wrong byte, a lost minus sign.\n"
       "\n"
       "The user's guide, in English (README) and Japanese (README.ja), and\n"
       "sample point lists are in /usr/share/doc/qolt2wpt.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

# Packages anyone can make again byte for byte from the same sources (see
# CONTRIBUTING.md, "Checking a package against a rebuild"), whatever the
# builder's umask, clock, time zone and folder: install() gives the files
# their modes, package_directory_modes.cmake the directories,
# deb_member_modes.cmake the members of the .deb; cpack_project_config.cmake
# dates them all. package_checksums.cmake writes SHA256SUMS beside the
# packages.
set(CPACK_QOLT2WPT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_directory_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake
                             ${PROJECT_SOURCE_DIR}/cmake/package_checksums.cmake)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QOLT2WPT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # qolt2wpt_VERSION-1_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QOLT2WPT_PACKAGE_RELEASE})
# The libc and libstdc++ versions the binary needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stops the .deb where dpkg-shlibdeps is missing, and dates the files (see
# the file).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project_config.cmake)

include(CPack)
