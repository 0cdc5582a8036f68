# Fails when REACHING names a target that links what it must not.
if(REACHING)
  message(FATAL_ERROR "linked where it must not be: ${REACHING}")
endif()
