/*
 * Hands the command line to RunApplication and returns its result as the exit code.
 */
#include "qt_app.h"

int main(int argc, char** argv)
{
    return qtui::RunApplication(argc, argv);
}
