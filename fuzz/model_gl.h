// The GL around one model input (fuzzOBJ). A program links one of two
// sides: model_gl_real.cpp makes a real context current for the system's
// GL, model_gl_null.cpp goes with the null GL (null_gl.cpp), which needs
// no display and can say what a read left behind.
#ifndef TREMORANT_MODEL_GL_H
#define TREMORANT_MODEL_GL_H

// Before the read: a GL the model library's textures can go to.
void modelGLBegin();
// After the model is deleted: aborts where the GL shows a fault.
void modelGLEnd();

#endif
