#pragma once
// The figure of a run: (a) G(R) of the run over the direct transform, with their difference below,
// (b) g(R), (c) F(Q) of the run over the data, with the residual below.
#include <cairo.h>

#include "result_files.h"

// cr's user space is in points, width by height, origin at the top left. reference may be null.
void drawRunFigure(cairo_t* cr, const RunResults& run, const ReferenceGr* reference, double width, double height);
