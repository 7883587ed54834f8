/*
 * Hands the arguments to RunProgram and returns its exit code.
 */
#include "program_start.h"

int main(int argc, char** argv)
{
    return vorn::start::RunProgram(argc, argv);
}
