#pragma once
// One frame of the figure: curves clipped to the frame, ticks, axis labels and a legend.
#include <cairo.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "plot_axes.h"

struct Colour {
    double red, green, blue;
};

// A dashed or thin curve drawn over a wide one leaves both in sight where they coincide.
enum class Stroke { solid, dashed, wide };

struct Curve {
    std::span<const double> x, y;
    Colour colour;
    Stroke stroke;
    std::string label;  // in the legend
};

// Light enough for the curves to show through.
inline constexpr double BAND_OPACITY = 0.25;

// A shaded area from low to high over x, beneath the curves; a point that is not finite breaks it. Bands are
// drawn in their order, so a narrower one after a wider one shows darker inside it.
struct Band {
    std::vector<double> x, low, high;
    Colour colour;
    std::string label;  // in the legend
    double opacity = BAND_OPACITY;
};

struct Panel {
    double left, top, width, height;  // the frame, in points
    Range x, y;
    std::string xLabel;  // empty: a strip below shares the x axis and labels it
    std::string yLabel;
    std::string tag;            // "(a)" beside the frame's top-left corner, or empty
    double baseline = NAN;      // y of a faint horizontal line (0 for G, 1 for g), if any
    std::vector<Curve> curves;  // drawn in this order, the last on top
    std::vector<Band> bands = {};
};

// cr's user space is in points; the font is set here.
void drawPanel(cairo_t* cr, const Panel& panel);
