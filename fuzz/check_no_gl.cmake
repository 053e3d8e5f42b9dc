# Fails unless PROGRAM defines the GL and GLU functions of the model
# library's texture path itself (the null GL) and needs none of the
# system's GL, GLU or GLUT: the library takes a program's own functions and
# loads the system's GL for any that a program lacks.
execute_process(COMMAND ${NM} ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${NM} ${PROGRAM} failed")
endif()
foreach(name glGenTextures glBindTexture glTexParameteri glPixelStorei glTexImage2D glDeleteTextures gluBuild2DMipmaps)
    if(NOT symbols MATCHES "[0-9a-f]+ T ${name}\n")
        message(FATAL_ERROR "${PROGRAM} does not define ${name}: the null GL must answer the model library's GL calls")
    endif()
endforeach()
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf -d ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "\\[lib(GL|GLU|GLX|OpenGL|glut)\\.so[^]]*\\]" needed "${dynamic}")
if(needed)
    message(FATAL_ERROR "${PROGRAM} needs ${needed}: the null GL must answer its GL calls")
endif()
