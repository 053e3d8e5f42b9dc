# Fails when a file of the rules of play includes a windowing, drawing or
# audio header: the rules build without OpenGL or OpenAL so that tests drive
# them headless, and tell the view what happened instead of playing it.
# Run as: cmake -DRULES_DIR=<dir> -DSTAMP=<file> -P check_rules_includes.cmake
file(GLOB files "${RULES_DIR}/*.cpp" "${RULES_DIR}/*.h")
set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](GL/|GLUT/|OpenGL/|SDL2?/|SDL[._]|X11/|windows\\.h|AL/|OpenAL/|al\\.h|alc\\.h|vorbis/|ogg/|stb/stb_vorbis|stb_vorbis)")
set(found "")
foreach(f IN LISTS files)
    file(STRINGS "${f}" lines REGEX "${forbidden}")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND found "${f}: ${line}")
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n  " report)
    message(FATAL_ERROR "The rules of play must not include drawing, window or audio headers:\n  ${report}")
endif()
file(TOUCH "${STAMP}")
