#include "program_start.h"

int main(int argc, char** argv)
{
    return start::RunProgram(argc, argv);
}
