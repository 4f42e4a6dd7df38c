# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS, with
# the packages in CPACK_PACKAGE_FILES, in CPack's work folder): writes
# SHA256SUMS beside them in the output folder, one line per package as
# sha256sum writes it ("HASH  NAME"), so that
#   sha256sum --check --ignore-missing SHA256SUMS
# run in a folder of downloaded packages checks them against this build (see
# CONTRIBUTING.md, "Checking a package against a rebuild").
cmake_minimum_required(VERSION 3.25)

set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 ${package} hash)
  cmake_path(GET package FILENAME name)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS "${sums}")
