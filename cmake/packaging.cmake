# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb from a Linux build, a .zip from the Windows build (see README.md,
# "Packages").

# The Debian revision of the package: 1 for the first package of a version.
set(QOLT2WPT_PACKAGE_RELEASE 1)
set(QOLT2WPT_PACKAGE_MAINTAINER "qolt2wpt maintainers <maintainers@qolt2wpt.invalid>"
    CACHE STRING "Maintainer named in the packages, as \"Name <address>\"")

if(WIN32)
  # The program, its README and its licence side by side at the top of the .zip.
  install(TARGETS qolt2wpt RUNTIME DESTINATION .)
  # The texts as .txt files with CR LF line ends, which every Windows editor
  # shows as lines.
  foreach(text README.md:README.txt LICENSE:LICENSE.txt)
    string(REPLACE ":" ";" text ${text})
    list(GET text 0 source)
    list(GET text 1 target)
    file(READ ${PROJECT_SOURCE_DIR}/${source} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${PROJECT_BINARY_DIR}/${target} "${content}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${source})
    install(FILES ${PROJECT_BINARY_DIR}/${target} DESTINATION .)
  endforeach()
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  install(TARGETS qolt2wpt RUNTIME DESTINATION bin)
  # What the packaged binary does not need: the compilers' notes in .comment,
  # left by strip (CPACK_STRIP_FILES) as by default.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
                  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/$<TARGET_FILE_NAME:qolt2wpt>\"
                                  COMMAND_ERROR_IS_FATAL ANY)
                endif()")

  # The files a Debian package carries beside the program, made in the build
  # (the "package-files" target, part of "all" and of the "deb" build preset):
  # the manual page and the changelog compressed as Debian wants them, and
  # the licence in Debian's machine-readable copyright format.
  find_program(QOLT2WPT_GZIP gzip REQUIRED)
  set(qolt2wpt_package_dir ${PROJECT_BINARY_DIR}/package-files)
  add_custom_command(
    OUTPUT ${qolt2wpt_package_dir}/qolt2wpt.1.gz
    COMMAND ${CMAKE_COMMAND} -DGZIP=${QOLT2WPT_GZIP} -DINPUT=${PROJECT_SOURCE_DIR}/man/qolt2wpt.1
            -DOUTPUT=${qolt2wpt_package_dir}/qolt2wpt.1.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS man/qolt2wpt.1 cmake/gzip_file.cmake
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_command(
    OUTPUT ${qolt2wpt_package_dir}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DPACKAGE=qolt2wpt
            -DVERSION=${PROJECT_VERSION} -DRELEASE=${QOLT2WPT_PACKAGE_RELEASE}
            -DMAINTAINER=${QOLT2WPT_PACKAGE_MAINTAINER} -DOUTPUT=${qolt2wpt_package_dir}/changelog.Debian
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_changelog.cmake
    COMMAND ${CMAKE_COMMAND} -DGZIP=${QOLT2WPT_GZIP} -DINPUT=${qolt2wpt_package_dir}/changelog.Debian
            -DOUTPUT=${qolt2wpt_package_dir}/changelog.Debian.gz -P ${PROJECT_SOURCE_DIR}/cmake/gzip_file.cmake
    DEPENDS CHANGELOG.md cmake/debian_changelog.cmake cmake/gzip_file.cmake
    COMMENT "Making the Debian changelog from CHANGELOG.md"
    VERBATIM)
  add_custom_command(
    OUTPUT ${qolt2wpt_package_dir}/copyright
    COMMAND ${CMAKE_COMMAND} -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE -DOUTPUT=${qolt2wpt_package_dir}/copyright
            -P ${PROJECT_SOURCE_DIR}/cmake/debian_copyright.cmake
    DEPENDS LICENSE cmake/debian_copyright.cmake
    COMMENT "Making the Debian copyright file from LICENSE"
    VERBATIM)
  add_custom_target(package-files ALL DEPENDS
    ${qolt2wpt_package_dir}/qolt2wpt.1.gz ${qolt2wpt_package_dir}/changelog.Debian.gz ${qolt2wpt_package_dir}/copyright)

  install(FILES ${qolt2wpt_package_dir}/qolt2wpt.1.gz DESTINATION share/man/man1)
  install(FILES README.md ${qolt2wpt_package_dir}/copyright ${qolt2wpt_package_dir}/changelog.Debian.gz
          DESTINATION share/doc/qolt2wpt)
  set(CPACK_GENERATOR DEB)
endif()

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
       "console texts are Japanese in Shift_JIS, and the tool gives the same\n"
       "bytes on every platform it is built for.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QOLT2WPT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # qolt2wpt_VERSION-1_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QOLT2WPT_PACKAGE_RELEASE})
# The libc and libstdc++ versions the binary needs, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
