/*
 * Passes the arguments, less the program's name, to runMakedata and returns its status.
 */
#include <iostream>

#include "makedata.h"

int main(int argc, char **argv)
{
    return runMakedata(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
