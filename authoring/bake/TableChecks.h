#pragma once
// The checks of the tuning tables against the scenes they fill: every importer reads its whole table into
// the loaded city and menu scenes (a bad cell, a short row, a list shorter than the rows it addresses, a
// spawn profile past 100 is a fault with the table's file, row and column), and the scene data the tables
// rely on has its lengths; GunPriseData's unlock column agrees with the store.
#include <string>
#include <vector>

#include "engine/edit/EditHost.h"

namespace city::bake {

class TableChecks {
  public:
    /// Runs every check on the loaded scenes (the imports write into them, all or nothing per table, so
    /// the same tables give the same scenes); false with the faults in errors.
    static bool Run(eng::EditHost& city, eng::EditHost& menu, std::vector<std::string>& errors);
    /// The route-driving levels of a routes file; false with "file:line: why" faults.
    static bool Routes(const std::string& routesFile, std::vector<std::string>& errors);
};

}  // namespace city::bake
