#pragma once
// The processor time a benchmark's process has used: on a shared machine
// it tells a measurement's own work apart from its waits for the processor.

namespace bench {

// Seconds of processor time this process has used so far.
double ProcessorSeconds();

}  // namespace bench
