# Run by CPack once it has installed the files to package into its staging
# folder, CPACK_TEMPORARY_DIRECTORY (CPACK_PRE_BUILD_SCRIPTS): makes every
# directory there rwxr-xr-x, as Debian wants them, whatever the builder's
# umask. The installation creates the directories under the umask (drwxrwxr-x
# under umask 002, drwx------ under 077), and the packages record their
# modes; the files' modes install() sets itself.
cmake_minimum_required(VERSION 3.25)

file(CHMOD_RECURSE ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
