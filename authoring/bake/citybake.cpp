/*
 * Hands the command line to bakeMain and exits with its result.
 */
#include "authoring/bake/BakeMain.h"

int main(int argc, char** argv) {
    return city::bake::bakeMain(argc, argv);
}
