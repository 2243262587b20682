# SPDX-License-Identifier: GPL-2.0-or-later
# Runs artconv on a source it must refuse: it has to fail, say where and what in its
# message, and leave no output behind.
#   cmake -DARTCONV=<tool> -DSOURCE=<.art> -DOUTPUT=<.bin> -DEXPECT=<regex> -P expect_refusal.cmake
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${ARTCONV} ${SOURCE} ${OUTPUT} RESULT_VARIABLE status ERROR_VARIABLE message)
if(status EQUAL 0)
  message(FATAL_ERROR "artconv accepted ${SOURCE}")
endif()
if(NOT message MATCHES "${EXPECT}")
  message(FATAL_ERROR "artconv's message does not match '${EXPECT}':\n${message}")
endif()
if(EXISTS ${OUTPUT})
  message(FATAL_ERROR "artconv refused ${SOURCE} but wrote ${OUTPUT}")
endif()
