#pragma once
// The title page, which waits for a key, and the closing notice.

namespace vexo {

void showBanner();
void showExitNotice();

}  // namespace vexo
