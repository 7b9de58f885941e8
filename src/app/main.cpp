/*
 * Entry point: hands the arguments to ProgramStart and returns its code.
 */
#include "app/program_start.h"

int main(int argc, char** argv) {
    return ProgramStart(argc, argv);
}
