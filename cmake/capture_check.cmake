# Runs the client to a capture, then compares it with a committed reference picture.
#   cmake -DCLIENT=<client> -DCOMPARE=<capture-compare> -DCAPTURE=<out.png> -DREFERENCE=<ref.png>
#         -DTOLERANCE=<fraction> "-DARGS=<client arguments; ...>" -P capture_check.cmake
execute_process(COMMAND ${CLIENT} --headless-render --capture ${CAPTURE} ${ARGS} RESULT_VARIABLE run_result)
if(NOT run_result EQUAL 0)
  message(FATAL_ERROR "the client ended with ${run_result}")
endif()
execute_process(COMMAND ${COMPARE} ${CAPTURE} ${REFERENCE} ${TOLERANCE} RESULT_VARIABLE compare_result)
if(NOT compare_result EQUAL 0)
  message(FATAL_ERROR "${CAPTURE} differs from ${REFERENCE} beyond ${TOLERANCE}")
endif()
