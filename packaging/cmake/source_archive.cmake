# The source archive OUTPUT_DIR/NAME.tar.gz: git archive of SOURCE_DIR's
# checked-out commit under NAME/, with EPOCH (version.cmake's
# SOURCE_DATE_EPOCH) in NAME/SOURCE_DATE_EPOCH and VERSION in
# NAME/PACKAGE_VERSION, for builds away from git; the same commit gives the
# same bytes, whatever the builder's git settings. GIT_CHECKOUT is OFF for
# sources away from git, such as an unpacked archive, which cannot make one.
if(NOT GIT_CHECKOUT)
    message(NOTICE "dist: ${SOURCE_DIR} is not a git checkout, and the source archive is made from one")
    message(FATAL_ERROR "no source archive")
endif()
execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(changes)
    message(STATUS "uncommitted changes are not in the archive, which holds the last commit")
endif()
if(NOT EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "no time stamp for the archive (EPOCH='${EPOCH}')")
endif()
# Modes 0755 and 0644, line ends as committed and gzip without a name or
# time, whatever the user's git configuration says; the virtual files come
# before --prefix, which some git versions apply to them.
execute_process(COMMAND git -C "${SOURCE_DIR}" -c tar.umask=022
        -c "tar.tar.gz.command=gzip -cn" -c core.autocrlf=false -c core.eol=lf
        archive --format=tar.gz
        "--add-virtual-file=${NAME}/SOURCE_DATE_EPOCH:${EPOCH}\n"
        "--add-virtual-file=${NAME}/PACKAGE_VERSION:${VERSION}\n" --prefix=${NAME}/
        -o "${OUTPUT_DIR}/${NAME}.tar.gz" HEAD
    COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "${OUTPUT_DIR}/${NAME}.tar.gz")
