/*
 * Hands the command line and standard streams to mkdemo::Main.
 */
#include <iostream>

#include "tools/mkdemo/MkDemo.h"

int main(int argc, char** argv) { return mkdemo::Main(argc, argv, std::cout, std::cerr); }
