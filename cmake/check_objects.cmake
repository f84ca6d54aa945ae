# Runs the class-object check (a shell script, since it drives nm and objdump).
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_objects.sh ${LIST} ${LIB}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "class-object check failed")
endif()
