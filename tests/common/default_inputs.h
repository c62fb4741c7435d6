#pragma once

// The inputs the main window opens with. Every worked value the tests and benchmarks
// compare against belongs to this scenario.

#include "scenario.h"

inline SimulationInputs defaultInputs()
{
    return Scenario::defaultInputs();
}

// The design with a supercapacitor in place of its battery, between the default voltages
// (2 V and 5 V).
inline SimulationInputs withSupercapacitor(SimulationInputs in, double capacitance = 4.7,
                                           double initialVoltage = 4.5)
{
    in.storageKind = kSupercapacitorStorage;
    in.capacitance = capacitance;
    in.initialVoltage = initialVoltage;
    return in;
}
