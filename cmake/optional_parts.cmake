# The libraries that only some parts need. Each is looked for once; a part
# whose library is missing is left out with one line that says how to get
# it, and everything else builds. VEXO_HIDE_OPTIONAL builds as if none of
# them were there, to show that the program and its tests need none: they
# need a compiler, CMake and GoogleTest, which a fresh machine has.

option(VEXO_HIDE_OPTIONAL "Build as if the optional libraries were absent" OFF)
option(VEXO_HIDE_CAIRO "Build as if cairo were absent" OFF)

# vexo_note_missing(PART LIBRARY APT DNF CONDA)
function(vexo_note_missing part library apt dnf conda)
  message(STATUS "vexo: ${part} left out: ${library} not found "
                 "(Debian/Ubuntu: apt install ${apt}; Fedora/RHEL: dnf install ${dnf}; conda-forge: conda install ${conda})")
endfunction()

set(VEXO_HAVE_CLI11 OFF)
set(VEXO_HAVE_CAIRO OFF)
set(VEXO_HAVE_GTEST OFF)
set(VEXO_HAVE_BENCHMARK OFF)
if(NOT VEXO_HIDE_OPTIONAL)
  find_package(CLI11 CONFIG QUIET)
  if(CLI11_FOUND)
    set(VEXO_HAVE_CLI11 ON)
  endif()
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND AND NOT VEXO_HIDE_CAIRO)
    pkg_check_modules(CAIRO QUIET IMPORTED_TARGET cairo fontconfig)
    if(CAIRO_FOUND)
      set(VEXO_HAVE_CAIRO ON)
    endif()
  endif()
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    set(VEXO_HAVE_BENCHMARK ON)
  endif()
endif()

find_package(GTest QUIET)
if(GTest_FOUND)
  set(VEXO_HAVE_GTEST ON)
endif()
find_program(VEXO_TMUX tmux)

if(NOT VEXO_HAVE_CLI11)
  vexo_note_missing("the companion tools (vexo-import, vexo-plot, vexo-scan)" CLI11 libcli11-dev cli11 cli11)
endif()
if(NOT VEXO_HAVE_CAIRO)
  vexo_note_missing("vexo-plot and the scan's figure" cairo libcairo2-dev cairo-devel cairo)
endif()
if(NOT VEXO_HAVE_GTEST AND BUILD_TESTING)
  vexo_note_missing("the unit tests" GoogleTest "libgtest-dev libgmock-dev" gtest-devel gtest)
endif()
if(NOT VEXO_TMUX AND BUILD_TESTING)
  vexo_note_missing("the terminal tests" tmux tmux tmux tmux)
endif()
if(NOT VEXO_HAVE_BENCHMARK AND VEXO_BENCHMARKS)
  vexo_note_missing("the benchmark" "Google Benchmark" libbenchmark-dev google-benchmark-devel benchmark)
endif()

# A program that users run: built into bin/ of the build tree with its man
# page, both installed. The page is the one written in docs/man where there
# is one (vexo's, which says far more than its --help), else it is made from
# the program's --help text.
function(vexo_program target summary)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  target_compile_definitions(${target} PRIVATE VEXO_VERSION="${PROJECT_VERSION}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  set(written_page ${PROJECT_SOURCE_DIR}/docs/man/${target}.1)
  if(EXISTS ${written_page})
    configure_file(${written_page} ${page} @ONLY)
    add_custom_target(${target}-man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    return()
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/help-to-man.sh $<TARGET_FILE:${target}> ${target} ${PROJECT_VERSION}
            "${summary}" > ${page}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/scripts/help-to-man.sh
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()

# The Python module: pybind11 and numpy for Debian's own python3, where the
# distribution's python3-numpy and python3-pytest are (a python3 first on
# PATH, from pyenv or a virtual environment, often lacks them). Another
# interpreter: -DPython3_EXECUTABLE=/path/to/python3.
set(VEXO_HAVE_PYTHON OFF)
set(VEXO_HAVE_PYTEST OFF)
set(vexo_python_missing "Python 3 and its headers" python3-dev python3-devel python)
if(NOT VEXO_HIDE_OPTIONAL)
  if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python3_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The python3 that the Python module is built for")
  endif()
  find_package(Python3 COMPONENTS Interpreter Development.Module OPTIONAL_COMPONENTS NumPy QUIET)
  # pybind11 builds for the Python found here, and only once it is whole: its
  # own search for one stops the configuration where it fails.
  if(Python3_FOUND AND NOT Python3_NumPy_FOUND)
    set(vexo_python_missing "numpy for ${Python3_EXECUTABLE}" python3-numpy python3-numpy numpy)
  elseif(Python3_FOUND)
    find_package(pybind11 CONFIG QUIET)
    if(NOT pybind11_FOUND)
      set(vexo_python_missing pybind11 pybind11-dev pybind11-devel pybind11)
    else()
      set(VEXO_HAVE_PYTHON ON)
      execute_process(COMMAND ${Python3_EXECUTABLE} -c "import pytest" RESULT_VARIABLE vexo_pytest_status
                      OUTPUT_QUIET ERROR_QUIET)
      if(vexo_pytest_status EQUAL 0)
        set(VEXO_HAVE_PYTEST ON)
      endif()
    endif()
  endif()
endif()
if(NOT VEXO_HAVE_PYTHON)
  vexo_note_missing("the Python module" ${vexo_python_missing})
elseif(NOT VEXO_HAVE_PYTEST AND BUILD_TESTING)
  vexo_note_missing("the Python module's tests" "pytest for ${Python3_EXECUTABLE}" python3-pytest python3-pytest pytest)
endif()
