# Runs the client to capture a picture, then compares it with the committed reference.
# Variables: CLIENT, COMPARE, OUT, REF, ARGS (the client's arguments, ;-separated),
# ALLOWED_PERCENT (of pixels off by more than 24 of 255; default 1.5).
if(NOT DEFINED ALLOWED_PERCENT)
  set(ALLOWED_PERCENT 1.5)
endif()
execute_process(COMMAND ${CLIENT} --headless-render --capture ${OUT} ${ARGS} RESULT_VARIABLE client_result)
if(NOT client_result EQUAL 0)
  message(FATAL_ERROR "the client exited with ${client_result}")
endif()
execute_process(COMMAND ${COMPARE} ${OUT} ${REF} 24 ${ALLOWED_PERCENT} RESULT_VARIABLE compare_result)
if(NOT compare_result EQUAL 0)
  message(FATAL_ERROR "the capture ${OUT} differs from ${REF}")
endif()
