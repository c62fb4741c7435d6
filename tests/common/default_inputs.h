#pragma once

// The inputs the main window opens with. Every worked value the tests and benchmarks
// compare against belongs to this scenario.

#include "energy_balance.h"

inline SimulationInputs defaultInputs()
{
    SimulationInputs in;
    in.consumption = 130;
    in.batteryCapacity = 220;
    in.batteryVoltage = 3;
    in.initialCharge = 120;
    in.startDate = QDate(2016, 4, 1);
    in.profileId = ReferenceData::kIndoorId;
    in.technologyId = ReferenceData::kMonocrystallineSiliconId;
    in.cellArea = 1.6;
    return in;
}
