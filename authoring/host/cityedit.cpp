// cityedit: the edit-mode host. The work is in the engine's edit library, so the bake and tests share it.
#include "engine/edit/EditHost.h"

int main(int argc, char** argv) {
    return eng::editMain(argc, argv);
}
