#include "model/model_state.h"

ModelState model;

void resetModelState() {
    static const ModelState zero;
    model = zero;
}
