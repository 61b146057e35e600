#pragma once
// The title page, which waits for a key, and the closing notice.

void showBanner();
void showExitNotice();
