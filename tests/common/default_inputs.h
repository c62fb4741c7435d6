#pragma once

// The inputs the main window opens with. Every worked value the tests and benchmarks
// compare against belongs to this scenario.

#include "scenario.h"

inline SimulationInputs defaultInputs()
{
    return Scenario::defaultInputs();
}
