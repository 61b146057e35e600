#include "figure.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "panel.h"
#include "plot_title.h"

namespace {

constexpr Colour RUN{0.0, 0.32, 0.70};
constexpr Colour DIRECT{0.45, 0.45, 0.45};
constexpr Colour REFERENCE{0.88, 0.42, 0.0};
constexpr Colour DIFFERENCE{0.70, 0.10, 0.15};
constexpr Colour DATA{0.05, 0.05, 0.05};

// Room, in points, for the tick labels and the axis label left of and below a frame.
constexpr double LEFT_MARGIN = 48;
constexpr double RIGHT_MARGIN = 8;
constexpr double TOP_MARGIN = 8;
constexpr double BOTTOM_MARGIN = 4;
constexpr double X_AXIS_ROOM = 30;
constexpr double GROUP_GAP = 8;
// Heights relative to each other: the three main frames alike, the difference strips a third of them.
constexpr double MAIN_UNITS = 3;
constexpr double STRIP_UNITS = 1;

constexpr double CURVE_MARGIN = 0.05;
// The title's line above the first frame, when the run's INI file gives one.
constexpr double TITLE_FONT = 9;
constexpr double TITLE_ROOM = 16;
// The band of the total spread beneath that of the noise, lighter, so that the noise band shows inside it.
constexpr double TOTAL_BAND_OPACITY = 0.12;

const std::string R_LABEL = "R (\u00c5)";
const std::string Q_LABEL = "Q (\u00c5\u207b\u00b9)";
const std::string PER_SQUARE_ANGSTROM = " (\u00c5\u207b\u00b2)";
const std::string PER_ANGSTROM = " (\u00c5\u207b\u00b9)";
const std::string MINUS = " \u2212 ";

// The R = 0 row of a .gr file is a header that reads as data; its g column is 0, not g(0).
std::span<const double> withoutHeaderRow(const std::vector<double>& column) {
    return std::span<const double>(column).subspan(column.empty() ? 0 : 1);
}

// Frames stacked from the top of the page down, each below the one before.
struct Stack {
    double width;
    double unit;
    double top = TOP_MARGIN;

    // The y range follows the curves; xLabel empty means that the next frame shares the x axis.
    Panel next(double units, Range x, std::string xLabel, std::string yLabel, std::string tag, double baseline,
               std::vector<Curve> curves) {
        Panel panel{LEFT_MARGIN,
                    top,
                    width,
                    units * unit,
                    x,
                    {},
                    std::move(xLabel),
                    std::move(yLabel),
                    std::move(tag),
                    baseline,
                    std::move(curves)};
        top += panel.height + (panel.xLabel.empty() ? 0 : X_AXIS_ROOM + GROUP_GAP);
        return panel;
    }
};

// The band's edges count, so that a wide band is not cut off by the frame.
Range curvesRange(const Panel& panel) {
    std::vector<std::span<const double>> values;
    for (const Curve& curve : panel.curves) values.push_back(curve.y);
    for (const Band& band : panel.bands) values.insert(values.end(), {band.low, band.high});
    return padded(finiteRange(values), CURVE_MARGIN);
}

void draw(cairo_t* cr, Panel panel) {
    panel.y = curvesRange(panel);
    drawPanel(cr, panel);
}

constexpr Colour SHORT_BAND{0.55, 0.55, 0.55};
constexpr double SHORT_BAND_OPACITY = 0.10;

// Up to the first minimum after the highest peak of G: there the bias of
// truncation and smoothing is largest, and over many noise draws of model
// liquids the band held the truth less often than it says.
double biasRegionEnd(const std::vector<double>& R, const std::vector<double>& G) {
    std::size_t peak = 0;
    for (std::size_t i = 1; i < G.size(); ++i)
        if (G[i] > G[peak]) peak = i;
    std::size_t minimum = peak;
    while (minimum + 1 < G.size() && G[minimum + 1] <= G[minimum]) ++minimum;
    return minimum < R.size() ? R[minimum] : NAN;
}

// The G frame with that region shaded across the frame's height, beneath the bands.
void drawWithBiasRegion(cairo_t* cr, Panel panel, const RunResults& run) {
    panel.y = curvesRange(panel);
    const double end = biasRegionEnd(run.sigmaR, run.sigmaG);
    if (std::isfinite(end) && !run.sigmaR.empty() && end > run.sigmaR.front()) {
        char label[96];
        std::snprintf(label, sizeof label, "R \u2264 %.1f \u00c5: bias may exceed the band", end);
        Band region{
            {run.sigmaR.front(), end}, {panel.y.low, panel.y.low}, {panel.y.high, panel.y.high}, SHORT_BAND, label,
            SHORT_BAND_OPACITY};
        panel.bands.insert(panel.bands.begin(), std::move(region));
    }
    drawPanel(cr, panel);
}

// The spread around the band file's G, or around 0 in the difference strip, where a band a hundredth of G's
// height can be seen at all.
Band sigmaBand(const RunResults& run, const std::vector<double>& sigma, bool aroundG, std::string label,
               double opacity) {
    Band band{run.sigmaR, {}, {}, RUN, std::move(label), opacity};
    for (std::size_t i = 0; i < sigma.size(); ++i) {
        double centre = aroundG ? run.sigmaG[i] : 0;
        band.low.push_back(centre - sigma[i]);
        band.high.push_back(centre + sigma[i]);
    }
    return band;
}

// The total band first, beneath the noise band that lies inside it. The strip's legend is short, the G frame's
// names the file.
std::vector<Band> sigmaBands(const RunResults& run, bool aroundG) {
    const std::string sigma = aroundG ? "run \u00b1 \u03c3" : "\u00b1 \u03c3";
    const std::string file = " (" + run.bandFile + ")";
    if (run.sigmaTotal.empty()) {
        const std::string what = run.noTruncationEstimate ? " of the noise, no truncation estimate" : " over replicas";
        return {sigmaBand(run, run.sigma, aroundG, aroundG ? sigma + what + file : sigma, BAND_OPACITY)};
    }
    return {
        sigmaBand(run, run.sigmaTotal, aroundG, sigma + " total" + (aroundG ? file : ""), TOTAL_BAND_OPACITY),
        sigmaBand(run, run.sigma, aroundG, sigma + (aroundG ? " of the noise over replicas" : " noise"), BAND_OPACITY)};
}

double titleWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// Centred over the frames, cut to their width.
void drawTitle(cairo_t* cr, const RunSettings& settings, double width) {
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, TITLE_FONT);
    const double frameWidth = width - LEFT_MARGIN - RIGHT_MARGIN;
    std::string title =
        fittedTitle(settings, frameWidth, [cr](const std::string& text) { return titleWidth(cr, text); });
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, LEFT_MARGIN + (frameWidth - titleWidth(cr, title)) / 2, TOP_MARGIN + TITLE_FONT);
    cairo_show_text(cr, title.c_str());
}

}  // namespace

void drawRunFigure(cairo_t* cr, const RunResults& run, const ReferenceGr* reference, double width, double height) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double titleRoom = run.settings ? TITLE_ROOM : 0;
    if (run.settings) drawTitle(cr, *run.settings, width);
    double unit = (height - TOP_MARGIN - titleRoom - BOTTOM_MARGIN - 3 * X_AXIS_ROOM - 2 * GROUP_GAP) /
                  (3 * MAIN_UNITS + 2 * STRIP_UNITS);
    Stack stack{width - LEFT_MARGIN - RIGHT_MARGIN, unit, TOP_MARGIN + titleRoom};
    Range rRange = finiteRange({run.startR, run.finalR});
    Range qRange = finiteRange({run.Q});

    // The run beneath the dashed curves, whose gaps show it where they coincide.
    std::vector<Curve> gr{{run.finalR, run.G, RUN, Stroke::solid, "run (final.gr)"},
                          {run.startR, run.Gstart, DIRECT, Stroke::dashed, "direct transform (start.gr)"}};
    if (reference)
        gr.push_back({reference->R, reference->G, REFERENCE, Stroke::dashed, "reference (" + reference->name + ")"});
    Panel grPanel = stack.next(MAIN_UNITS, rRange, "", "G(R)" + PER_SQUARE_ANGSTROM, "(a)", 0, gr);
    Panel differencePanel =
        stack.next(STRIP_UNITS, rRange, R_LABEL, "\u0394G" + PER_SQUARE_ANGSTROM, "", 0,
                   {{run.finalR, run.GminusGstart, DIFFERENCE, Stroke::solid, "run" + MINUS + "direct transform"}});
    if (!run.sigma.empty()) {
        grPanel.bands = sigmaBands(run, true);
        differencePanel.bands = sigmaBands(run, false);
    }
    if (run.sigma.empty())
        draw(cr, grPanel);
    else
        drawWithBiasRegion(cr, grPanel, run);
    draw(cr, differencePanel);

    draw(cr, stack.next(MAIN_UNITS, rRange, R_LABEL, "g(R)", "(b)", 1,
                        {{withoutHeaderRow(run.finalR), withoutHeaderRow(run.g), RUN, Stroke::solid, "run"},
                         {withoutHeaderRow(run.startR), withoutHeaderRow(run.gStart), DIRECT, Stroke::dashed,
                          "direct transform"}}));

    draw(cr, stack.next(MAIN_UNITS, qRange, "", "F(Q)" + PER_ANGSTROM, "(c)", 0,
                        // The data thin over the run's wide line: a fit that follows them would hide them otherwise.
                        {{run.Q, run.Fcalc, RUN, Stroke::wide, "run (final.iff)"},
                         {run.Q, run.Fexp, DATA, Stroke::solid, "data"}}));
    draw(cr, stack.next(STRIP_UNITS, qRange, Q_LABEL, "\u0394F" + PER_ANGSTROM, "", 0,
                        {{run.Q, run.Fresidual, DIFFERENCE, Stroke::solid, "run" + MINUS + "data"}}));
}
