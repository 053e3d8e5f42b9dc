# Fails when PROGRAM still needs the system's GL, GLU or GLUT: its GL calls
# would then reach a driver instead of the null GL.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\[lib(GL|GLU|GLX|OpenGL|glut)\\.so[^]]*\\]" needed "${dynamic}")
if(needed)
    message(FATAL_ERROR "${PROGRAM} needs ${needed}: the null GL must answer its GL calls")
endif()
