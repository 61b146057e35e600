#pragma once
// Stops that reach vexo-scan between the runner's calls. The runner takes
// SIGINT, SIGTERM and SIGHUP while runs are under way; between its calls
// (scoring, adding a weight, writing the table) they would end the scan at
// once, without its table or the word that nothing was chosen. From
// recordStops on they are recorded instead, and passed on to the runner's
// next call so that it starts nothing and ends what it started.
namespace scan {

// Takes over the stop signals that the scan was not started ignoring.
void recordStops();
// The first stop signal recorded outside the runner, 0 when none.
int recordedStop();
// No more passing on: the scan starts no runs after this.
void endStopForwarding();

}  // namespace scan
