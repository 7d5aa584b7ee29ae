#pragma once
// The street layout a city's road sketch is generated from: straight lines along x or z with the stretches
// they run, the radius of each corner where two lines end together, and the few roads drawn otherwise
// (one-way streets, S-bends, a street moved off its line). Crossings are found where lines meet and every
// road is cut between them, so a layout of a few dozen lines gives a sketch of hundreds of roads. The roads
// of a kept sketch (the first city) keep their names, indices and points.
#include <string>
#include <vector>

#include "authoring/bake/RoadSketch.h"

namespace city::bake {

class CityLayout {
  public:
    /// Parses layout text; false with every problem in errors as "file:line: message".
    bool Parse(const std::string& text, const std::string& fileName, std::vector<std::string>& errors);
    /// The kept sketch's file, as the layout names it (relative to the layout's folder); empty for none.
    const std::string& keptFile() const { return keptFile_; }
    /// Builds the network and writes it as sketch text. kept is the parsed kept sketch (ignored when the
    /// layout keeps none); false with every problem in errors, each naming the layout line at fault.
    bool Generate(const RoadSketch& kept, std::string& sketch, std::vector<std::string>& errors);
    /// The files the lot rules and block profiles are kept from (relative to the layout's folder).
    const std::string& keptLotsFile() const { return keptLots_; }
    const std::string& keptBlocksFile() const { return keptBlocks_; }
    /// The lot rules: one lot between every two neighbouring streets each way (inset from their centre
    /// lines), styled and filled by its district; a kept lot on the same place keeps its rules, and the kept
    /// file's street, spot and fence rules are copied. keptLots is that file's text.
    bool GenerateLots(const std::string& keptLots, std::string& lots, std::vector<std::string>& errors) const;
    /// The block profiles in the spawn-profile table's layout: every block of the grid takes one of its
    /// district's profiles (a kept district the kept table's). keptBlocks is that table's text.
    bool GenerateBlocks(const std::string& keptBlocks, std::string& table,
                        std::vector<std::string>& errors) const;
    /// The city level of block (column, row): its district's, -1 outside every district.
    int LevelOf(int column, int row) const;
    /// Reads layoutFile (and the files it keeps) and writes the sketch to outFile, and the lot rules and
    /// block profiles to lotsFile and blocksFile when given; the process exit code.
    static int Main(const std::string& layoutFile, const std::string& outFile,
                    const std::string& lotsFile = "", const std::string& blocksFile = "");

    enum class Axis { X, Z };  ///< X: a north-south line at x = c; Z: an east-west line at z = c
    struct Span {
        double a = 0, b = 0;  ///< a < b, along the line
    };
    struct Line {
        Axis axis = Axis::X;
        double c = 0;
        std::vector<Span> spans;
        int line = 0;
    };
    struct Corner {
        double x = 0, z = 0, r = 0;
        int line = 0;
    };
    /// A stretch of one line: the roads of a one-way street, or the road between two crossings drawn as an
    /// S-bend or moved off the line.
    struct Stretch {
        Axis axis = Axis::X;
        double c = 0, a = 0, b = 0;
        int line = 0;
    };
    struct OneWay : Stretch {
        bool increasing = true;  ///< the painted direction runs toward larger coordinates
    };
    struct Bend : Stretch {
        double amplitude = 0;  ///< the largest offset from the line, signed
    };
    struct Detour : Stretch {
        double offset = 0;        ///< across the line, signed
        double from = 0, to = 0;  ///< the moved road's ends, along the line
        int index = -1;           ///< pinned road index, -1 for none
        std::string name;         ///< the moved road's name
    };

    /// A rectangle of blocks of one city level, with the profiles, style and fill of its lots.
    struct District {
        int level = 0;
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;  ///< columns and rows, inclusive
        std::vector<int> profiles;           ///< empty: the kept table's
        std::string style, fill;             ///< fill per 100 x 100 of lot, scaled by the lot's area
        int line = 0;
    };

  private:
    const District* DistrictAt(int column, int row) const;
    std::string file_;
    std::string keptLots_, keptBlocks_;
    int keptLotsLine_ = 0, keptBlocksLine_ = 0;
    std::vector<District> districts_;
    std::vector<std::string> droppedLots_;  ///< kept lots the layout leaves out
    bool hasWalls_ = false;
    double walls_[4] = {};
    int wallsLine_ = 0;
    std::vector<std::string> header_;  ///< grid, param and default statements, copied to the sketch
    std::string keptFile_;
    int keptLine_ = 0;
    double arm_ = 9.5;
    double minLength_ = 30.5;
    std::vector<Line> lines_;
    std::vector<Corner> corners_;
    std::vector<OneWay> oneWays_;
    std::vector<Bend> bends_;
    std::vector<Detour> detours_;
};

}  // namespace city::bake
