# What an install puts beside the programs, and the Debian package of it.

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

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
set(CPACK_PACKAGE_CONTACT "The vexo project <vexo-maintainers@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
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
