# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# with CPACK_GENERATOR set to the generator at work.
#
# The .deb's Depends field, the C and C++ libraries the program needs, comes
# from dpkg-shlibdeps. Without it CPack only warns and makes a package that
# declares no dependencies at all: it installs anywhere and may not run,
# and lintian rejects it. Better no package than that one.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  find_program(qolt2wpt_dpkg_shlibdeps dpkg-shlibdeps)
  if(NOT qolt2wpt_dpkg_shlibdeps)
    message(FATAL_ERROR "dpkg-shlibdeps was not found, and the .deb would have no Depends field without it: "
                        "install the Debian package dpkg-dev (apt-get install dpkg-dev) and make the package again.")
  endif()
endif()

# The same sources give the same package, byte for byte, whoever makes it
# and whenever. CPack dates the package's files and its own members with
# SOURCE_DATE_EPOCH instead of the clock; cmake/source_date_epoch.cmake says
# where the time comes from. A .zip keeps each entry's date in local time as
# well: the time zone is UTC, whatever the builder's.
include(${CPACK_QOLT2WPT_SOURCE_DIR}/cmake/source_date_epoch.cmake)
qolt2wpt_source_date_epoch(${CPACK_QOLT2WPT_SOURCE_DIR} qolt2wpt_epoch qolt2wpt_epoch_origin)
set(ENV{SOURCE_DATE_EPOCH} ${qolt2wpt_epoch})
set(ENV{TZ} UTC0)
string(TIMESTAMP qolt2wpt_date "%Y-%m-%d %H:%M:%S UTC" UTC)
message(STATUS "The package's files are dated ${qolt2wpt_date} (SOURCE_DATE_EPOCH=${qolt2wpt_epoch}), "
               "from ${qolt2wpt_epoch_origin}")
