# What an install puts beside the programs, and the Debian package of it.

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR} PATTERN man EXCLUDE)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The licence in Debian's machine-readable form (copyright-format 1.0), made
# from LICENSE so that the two cannot drift apart: the text without its
# copyright lines, each line indented, a blank line written as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSE)
file(READ LICENSE vexo_licence)
string(FIND "${vexo_licence}" "\n\n" vexo_licence_terms_start)
string(SUBSTRING "${vexo_licence}" ${vexo_licence_terms_start} -1 vexo_licence_terms)
string(STRIP "${vexo_licence_terms}" vexo_licence_terms)
string(REPLACE "\n\n" "\n.\n" vexo_licence_terms "${vexo_licence_terms}")
string(REPLACE "\n" "\n " vexo_licence_terms "${vexo_licence_terms}")
file(WRITE ${CMAKE_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vexo

Files: *
Copyright: 2026 the vexo project
License: BSD-3-Clause
 ${vexo_licence_terms}
")
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The library for other projects: find_package(vexo CONFIG) and vexo::vexo.
# It is static, so the rooms it links are installed and exported beside it;
# a consumer sees only the public headers, which need the standard library
# alone. The rooms were compiled with -ffp-contract=off -fno-fast-math (the
# add_compile_options of the top level), which the results depend on; no
# arithmetic of the calculation is inline in the public headers, so a
# consumer's own flags cannot change a result and the export carries none.
set(vexo_library_rooms vexo_api vexo_model vexo_prob vexo_walk vexo_files)
set_target_properties(vexo_api PROPERTIES EXPORT_NAME vexo)
install(TARGETS ${vexo_library_rooms}
        EXPORT vexoTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/vexo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

set(vexo_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vexo)
install(EXPORT vexoTargets NAMESPACE vexo:: DESTINATION ${vexo_package_dir})
include(CMakePackageConfigHelpers)
configure_package_config_file(cmake/vexoConfig.cmake.in ${CMAKE_BINARY_DIR}/vexoConfig.cmake
                              INSTALL_DESTINATION ${vexo_package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/vexoConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/vexoConfig.cmake ${CMAKE_BINARY_DIR}/vexoConfigVersion.cmake
        DESTINATION ${vexo_package_dir})

# One package, vexo, for the programs and the library alike: the library is
# static and small, so its headers, archives and CMake files stay beside the
# programs rather than in a -dev package of their own.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Monte Carlo reconstruction of G(R) from the F(Q) of a disordered material")
# The body of the Description, in lines that a terminal shows whole.
set(CPACK_PACKAGE_DESCRIPTION [=[
vexo reconstructs the reduced radial distribution function G(R) of a glass,
a liquid or an amorphous solid from its measured reduced structure factor
F(Q) = Q[S(Q) - 1]. It starts from the direct sine transform of the data and
makes a Monte Carlo random walk over the values of G(R), scored by the
misfit to the data, a smoothness term and two sum rules; the result is the
probability-weighted average of the states it visits.

The package holds the console program vexo, with a live status screen and
graph screens, which runs just as well unattended in a pipe or a batch job;
its companion tools vexo-import, vexo-plot and vexo-scan; the C++ library
(find_package(vexo CONFIG), vexo::vexo) with its headers; where it was
built, the Python module vexo; and a bundled example whose answer is known
exactly.]=])
set(CPACK_PACKAGE_CONTACT "The vexo project <vexo-maintainers@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# No Homepage field: the project has no public address yet.
# What Debian's own packages do to their files: binaries stripped (the debug
# symbols left out), man pages compressed. It is done to the staging area
# only, so that an install by CMake keeps plain pages and symbols. The
# Python module is installed as a plain file, which CPACK_STRIP_FILES would
# not reach; hence one pass over every ELF file.
set(CPACK_VEXO_STRIP ${CMAKE_STRIP})
set(vexo_package_staging ${CMAKE_BINARY_DIR}/vexo_package_staging.cmake)
file(WRITE ${vexo_package_staging} [=[
file(GLOB_RECURSE vexo_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS vexo_staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  if(file MATCHES "/share/man/man[1-9]/[^/]+\\.[1-9]$")
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  else()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    # Shared objects keep the symbols that others link to.
    if(file MATCHES "\\.so(\\.[0-9]+)*$")
      set(strip_options --strip-unneeded)
    else()
      set(strip_options --strip-all)
    endif()
    execute_process(COMMAND "${CPACK_VEXO_STRIP}" ${strip_options} --remove-section=.comment "${file}"
                    RESULT_VARIABLE status)
  endif()
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "vexo: could not prepare ${file} for the package")
  endif()
endforeach()
]=])
set(CPACK_PRE_BUILD_SCRIPTS ${vexo_package_staging})
# The run-time libraries, from what the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is built for the python3 of the build machine, and
# needs numpy; the programs need neither, so they are recommended only.
if(VEXO_HAVE_PYTHON)
  math(EXPR vexo_python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(vexo_python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3 (>= ${vexo_python_version}), \
python3 (<< ${Python3_VERSION_MAJOR}.${vexo_python_next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-tqdm, python3-matplotlib")
endif()
include(CPack)
