# Run by cpack after it has made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# sets the package's Installed-Size to what it installs.
#
# CPack adds up the length of every path in the package as stat gives it: each
# directory counts as a block of 4 KiB, and the link in bin/ as the whole
# program it points to, so it declared nearly twice the size. dpkg counts each
# file and link by its own size in KiB, rounded up, and one KiB for each
# directory; so does this. The package is unpacked, its control file mended, and
# packed again with dpkg-deb.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "installed_size: dpkg-deb cannot unpack ${package}")
  endif()

  set(total_kib 0)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${tree}" "${tree}/*")
  foreach(relative IN LISTS entries)
    if(relative MATCHES "^DEBIAN(/|$)")
      continue()  # the control files, which are not installed
    endif()
    set(entry "${tree}/${relative}")
    if(IS_SYMLINK "${entry}")
      file(READ_SYMLINK "${entry}" target)
      string(LENGTH "${target}" bytes)
      math(EXPR kib "(${bytes} + 1023) / 1024")
    elseif(IS_DIRECTORY "${entry}")
      set(kib 1)
    else()
      file(SIZE "${entry}" bytes)
      math(EXPR kib "(${bytes} + 1023) / 1024")
    endif()
    math(EXPR total_kib "${total_kib} + ${kib}")
  endforeach()

  file(READ "${tree}/DEBIAN/control" control)
  if(NOT control MATCHES "\nInstalled-Size: [0-9]+\n")
    message(FATAL_ERROR "installed_size: no Installed-Size in the control file of ${package}")
  endif()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${total_kib}\n" control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  # As cpack made it: files owned by root, the data compressed with gzip.
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  file(REMOVE_RECURSE "${tree}")
  if(failed)
    message(FATAL_ERROR "installed_size: dpkg-deb cannot pack ${package} again")
  endif()
endforeach()
