#include "vexo/vexo.h"

namespace vexo {

const char* version() { return VEXO_VERSION; }

}  // namespace vexo
