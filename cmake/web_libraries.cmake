# The browser build takes GL, GLU, GLUT and OpenAL from emscripten's own
# libraries, under the target names the Linux build gets from FindOpenGL,
# FindGLUT and FindOpenAL, so the rest of the build is the same. Its headers
# come with the compiler.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -lGL -sLEGACY_GL_EMULATION=1)
add_library(OpenGL::GLU INTERFACE IMPORTED)
add_library(GLUT::GLUT INTERFACE IMPORTED)
target_link_options(GLUT::GLUT INTERFACE -lglut)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
