#pragma once
// Sizes and positions authored on the 800-wide reference screen, scaled to the real UI width. The menu's
// widgets cut both widths and positions to whole numbers; the city's cut only where their own rules say.
namespace city {

class ScreenFit {
  public:
    enum class Cut { None, Truncate };
    /// v x screenWidthFit, cut toward zero when asked.
    static float Width(float v, Cut cut);
    /// The same as an integer widget size (always cut).
    static int WidthInt(float v);
};

}  // namespace city
