# The Windows build links freeglut, SDL2 and OpenAL Soft statically from
# TREMORANT_DEPS (see tools/windows.sh) and offers them under the target names
# the Linux build gets from FindGLUT, pkg-config and FindOpenAL, so the rest
# of the build is the same on both.

# windows.h, brought in by GL/gl.h, defines min and max as macros otherwise.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

find_library(FREEGLUT_LIBRARY glut REQUIRED)
find_path(FREEGLUT_INCLUDE_DIR GL/glut.h REQUIRED)
add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION ${FREEGLUT_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${FREEGLUT_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "OpenGL::GLU;OpenGL::GL;winmm;gdi32")

# SDL's own main is not wanted: the program's main stays the entry point.
find_package(SDL2 CONFIG REQUIRED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_compile_definitions(PkgConfig::SDL2 INTERFACE SDL_MAIN_HANDLED)

# OpenAL Soft, static: AL_LIBTYPE_STATIC keeps AL/al.h from declaring its
# functions as DLL imports; avrt, winmm, ole32 and uuid are the Windows
# libraries that its WASAPI and WinMM backends and its settings lookup call.
find_library(OPENAL_LIBRARY OpenAL32 REQUIRED)
find_path(OPENAL_INCLUDE_DIR AL/al.h REQUIRED)
add_library(OpenAL::OpenAL STATIC IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES
    IMPORTED_LOCATION ${OPENAL_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${OPENAL_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS AL_LIBTYPE_STATIC
    INTERFACE_LINK_LIBRARIES "avrt;winmm;ole32;uuid")
