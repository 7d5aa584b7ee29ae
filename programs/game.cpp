/*
 * Passes the command line to gameMain and returns its exit code.
 */
#include "programs/GameMain.h"

int main(int argc, char** argv) { return city::gameMain(argc, argv); }
