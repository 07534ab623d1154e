/*
 * Passes the arguments and standard streams to omtpack::Main and returns its exit code.
 */
#include <iostream>

#include "tools/omtpack/OmtPack.h"

int main(int argc, char** argv) { return omtpack::Main(argc, argv, std::cout, std::cerr); }
