#pragma once

// The cores this process may run on: those its affinity allows (as taskset or a container's
// cpuset sets it; a quota of processor time is not seen), else all the machine has; at least
// 1. Work shared out over more threads than this waits for the cores in turn.
unsigned UsableCores();
