# Runs the generator into a fresh directory and compares every file it writes
# with the committed example, then checks vexo-compare-gr on small fixtures.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${GENERATOR} ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "vexo-make-example failed: ${status}")
endif()
foreach(name model.iff true.gr model.ini)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name} ${EXPECTED}/${name}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${name} differs from examples/model-liquid/${name}")
  endif()
endforeach()

function(expect_rms expected)
  execute_process(COMMAND ${COMPARE} ${ARGN} OUTPUT_VARIABLE rms RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT rms STREQUAL "${expected}\n")
    message(FATAL_ERROR "vexo-compare-gr ${ARGN}: '${rms}' (status ${status}), expected ${expected}")
  endif()
endfunction()

expect_rms(0 ${WORK}/true.gr ${WORK}/true.gr)
# A final.gr-like file (four columns, header row) against a two-column reference;
# the R = 0 row is outside the range, the deviations are 0.3, 0, -0.4.
file(WRITE ${WORK}/reference.gr "0 0\n0.05 1\n0.1 2\n0.15 3\n")
file(WRITE ${WORK}/result.gr "0     0     0      0\n0.05     1.3     0.3      2\n0.1     2     0      2\n0.15     2.6     -0.4      2\n")
expect_rms(0.288675 ${WORK}/reference.gr ${WORK}/result.gr)
expect_rms(0.212132 ${WORK}/reference.gr ${WORK}/result.gr --rmax 0.1)
