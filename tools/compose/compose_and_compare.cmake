# SPDX-License-Identifier: GPL-2.0-or-later
# Runs the composer on a score and fails unless it writes exactly the given module.
execute_process(COMMAND ${COMPOSE} ${SCORE} ${OUT} RESULT_VARIABLE composed)
if(NOT composed EQUAL 0)
  message(FATAL_ERROR "compose refused ${SCORE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${MODULE}
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${MODULE} is not what compose makes of ${SCORE}: run compose again")
endif()
