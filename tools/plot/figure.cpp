#include "figure.h"

#include "panel.h"

namespace {

constexpr Colour RUN{0.0, 0.32, 0.70};
constexpr Colour DIRECT{0.45, 0.45, 0.45};
constexpr Colour REFERENCE{0.88, 0.42, 0.0};
constexpr Colour DIFFERENCE{0.70, 0.10, 0.15};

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

std::span<const double> withoutHeaderRow(const std::vector<double>& column) {
  // The R = 0 row of a .gr file is a header that reads as data; its g column is 0, not g(0).
  return std::span<const double>(column).subspan(column.empty() ? 0 : 1);
}

}  // namespace

void drawRunFigure(cairo_t* cr, const RunResults& run, const ReferenceGr* reference, double width, double height) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);

  double frameWidth = width - LEFT_MARGIN - RIGHT_MARGIN;
  double unit = (height - TOP_MARGIN - BOTTOM_MARGIN - 3 * X_AXIS_ROOM - 2 * GROUP_GAP) /
                (3 * MAIN_UNITS + 2 * STRIP_UNITS);
  double mainHeight = MAIN_UNITS * unit;
  double stripHeight = STRIP_UNITS * unit;
  Range rRange = finiteRange({run.startR, run.finalR});
  Range qRange = finiteRange({run.Q});
  const std::string rLabel = "R (\u00c5)";
  const std::string qLabel = "Q (\u00c5\u207b\u00b9)";

  double top = TOP_MARGIN;
  Panel gr{LEFT_MARGIN, top, frameWidth, mainHeight, rRange, {}, "", "G(R) (\u00c5\u207b\u00b2)", "(a)", 0, {}};
  gr.curves.push_back({run.startR, run.Gstart, DIRECT, true, "direct transform (start.gr)"});
  if (reference) gr.curves.push_back({reference->R, reference->G, REFERENCE, true, "reference (" + reference->name + ")"});
  gr.curves.push_back({run.finalR, run.G, RUN, false, "run (final.gr)"});
  gr.y = padded(reference ? finiteRange({run.Gstart, run.G, reference->G}) : finiteRange({run.Gstart, run.G}),
                CURVE_MARGIN);
  drawPanel(cr, gr);
  top += mainHeight;

  Panel grDifference{LEFT_MARGIN, top, frameWidth, stripHeight, rRange,
                     padded(finiteRange({run.GminusGstart}), CURVE_MARGIN), rLabel, "\u0394G (\u00c5\u207b\u00b2)", "", 0, {}};
  grDifference.curves.push_back({run.finalR, run.GminusGstart, DIFFERENCE, false, "run \u2212 direct transform"});
  drawPanel(cr, grDifference);
  top += stripHeight + X_AXIS_ROOM + GROUP_GAP;

  std::span<const double> gR = withoutHeaderRow(run.finalR);
  std::span<const double> gStartR = withoutHeaderRow(run.startR);
  Panel pair{LEFT_MARGIN, top, frameWidth, mainHeight, rRange, {}, rLabel, "g(R)", "(b)", 1, {}};
  pair.curves.push_back({gStartR, withoutHeaderRow(run.gStart), DIRECT, true, "direct transform"});
  pair.curves.push_back({gR, withoutHeaderRow(run.g), RUN, false, "run"});
  pair.y = padded(finiteRange({withoutHeaderRow(run.gStart), withoutHeaderRow(run.g)}), CURVE_MARGIN);
  drawPanel(cr, pair);
  top += mainHeight + X_AXIS_ROOM + GROUP_GAP;

  Panel fq{LEFT_MARGIN, top, frameWidth, mainHeight, qRange, padded(finiteRange({run.Fexp, run.Fcalc}), CURVE_MARGIN),
           "", "F(Q) (\u00c5\u207b\u00b9)", "(c)", 0, {}};
  fq.curves.push_back({run.Q, run.Fexp, DIRECT, false, "data"});
  fq.curves.push_back({run.Q, run.Fcalc, RUN, false, "run (final.iff)"});
  drawPanel(cr, fq);
  top += mainHeight;

  Panel residual{LEFT_MARGIN, top, frameWidth, stripHeight, qRange,
                 padded(finiteRange({run.Fresidual}), CURVE_MARGIN), qLabel, "\u0394F (\u00c5\u207b\u00b9)", "", 0, {}};
  residual.curves.push_back({run.Q, run.Fresidual, DIFFERENCE, false, "run \u2212 data"});
  drawPanel(cr, residual);
}
