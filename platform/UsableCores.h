#pragma once

// The cores this process may run on: those its affinity allows (a container's or taskset's
// limit), else all the machine has; at least 1. Work shared out over more threads than this
// waits for the cores in turn.
unsigned UsableCores();
