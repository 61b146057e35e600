/*
 * Defines the global model and resets it by copying a default-constructed state.
 */
#include "model/model_state.h"

namespace vexo {

ModelState model;

void resetModelState() {
    static const ModelState zero;
    model = zero;
}

}  // namespace vexo
