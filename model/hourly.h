#pragma once

// The hour-by-hour run: the same device as the monthly computation, followed through its
// days and nights. Every month has 30 days of 24 hours; a day of month m holds
// hours[m][c] / 30 hours of each category c in one lit period centred on 12:00, Sunny in
// the middle, then Good, Normal and Low, each split half before and half after, and the
// rest of the day dark; under a weekly schedule (Schedule) each weekday has its own day, and
// the light repeats every week instead of every 360 days. Between two changes of light the currents
// are constant, so the charge follows the exact solution of dq/dt = harvest - load - k q (a
// straight line, or an exponential with self-discharge) from change to change; where it meets a
// bound (full, empty, the reserve, the restart level) the moment is found exactly. No fixed time
// step.
//
// Day 0 begins at the start of the month after trajectory index s (the start date's month
// number, where the monthly run places the initial charge), with that charge; the run ends
// with month index 35. Without clamping and self-discharge the charge after every 720 hours
// is the monthly trajectory's. Nothing here keeps state or fails.
//
// A supercapacitor (Supercapacitor) keeps its energy ½CV² as the state, takes the harvested
// power whatever its voltage and gives the currents drawn at its voltage; its minimum
// voltage is the reserve, its restart voltage the restart level, its maximum the capacity.
// Where a battery shows a charge (the rows, the lowest, the month ends, the period's start),
// a supercapacitor shows its voltage.

#include "energy_balance.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace Hourly {

constexpr double kHoursPerDay = 24;
constexpr int kDaysPerMonth = 30;
constexpr int kDaysPerPeriod = 360; // a 12 × 4 profile repeats every twelve months
constexpr int kHistogramBins = 10;
// Years followed in search of a repeating period before giving up.
constexpr int kMostYears = 100;

constexpr int kDark = -1; // the category of a time without light

// One stretch of a day with constant light.
struct Stretch
{
    double begin = 0; // h after midnight
    double end = 0;
    int category = kDark;
};

// The day of month m (0 = January), from midnight to midnight: dark, Low, Normal, Good,
// Sunny, Good, Normal, Low, dark; stretches of no length left out.
std::vector<Stretch> dayLayout(const IlluminationProfile &hours, std::size_t month);

// The self-discharge as a continuous decay rate, 1/h: the monthly share compounds over
// 720 h. Nothing for a share of 100 % (or more), which no finite rate reaches.
std::optional<double> decayRate(double selfDischargePercent);
// Why the inputs cannot be run hour by hour, or empty text: a self-discharge of 100 %, a
// light log too long to replay or one whose light changes too often.
QString refusal(const SimulationInputs &inputs);

// What the application does in a stretch of constant state.
enum class Application
{
    On,
    Off,
    Intermittent // at the reserve, on for a share of the time
};

const char *applicationKey(Application application); // "on", "off", "intermittent"
const char *weekdayKey(int weekday);                 // "Mon" for 1 ... "Sun" for 7

// One row of the run: the state from `time` to the next row's.
struct Row
{
    double time = 0;    // h since the start of day 0
    int monthIndex = 0; // the model's month, as the trajectory counts it
    int day = 0;        // 1 to 30 in the model's month
    int weekday = 1;    // 1 = Monday ... 7 = Sunday
    int category = kDark;
    double harvest = 0; // µA into the storage
    double load = 0;    // µA drawn (the application's share included)
    double charge = 0;  // mAh at `time`, or V for a supercapacitor
    Application application = Application::On;
};

// The lowest charge and when it first stands there.
struct Lowest
{
    double value = 0; // mAh, or V for a supercapacitor
    int day = 0;      // days since the start of the stretch answered for
    int weekday = 1;  // 1 = Monday
    double hour = 0;  // h after midnight
};

// The answers for a stretch of time (the 36 months, or one repeating period).
struct Answers
{
    double hours = 0;            // length of the stretch
    double hoursOff = 0;         // the application off (intermittent counts its off share)
    double availability = 100;   // %, the share of the time the application runs
    double daysWithOutage = 0;   // %, of the days with any time off
    double longestOutage = 0;    // h, the longest time without a break in which it is not on
    double chargeMissed = 0;     // mAh the application would have drawn while off
    double hoursFull = 0;        // at the capacity with more coming in than going out
    double chargeLostAtFull = 0; // mAh of harvest the full storage could not take (at Vmax)
    Lowest lowest;
    // % of the time per tenth of the capacity; for a supercapacitor per tenth of the way
    // from its minimum to its maximum voltage, the time below the minimum in the first.
    std::array<double, kHistogramBins> histogram{};
};

struct Run
{
    Answers answers;
    double endCharge = 0;
    bool endOn = true;
    // Charge at the end of every month from the first of day 0, as the trajectory's
    // indices s + 1 to 35 (every 720 h).
    std::vector<double> monthEnds;
    std::vector<Row> rows; // filled only when asked for
};

// The run from day 0 to the end of month index 35. `rows` asks for the rows of the CSV.
Run run(const SimulationInputs &inputs, bool rows = false);

// The repeating regime: the first period (360 days from day 0 + 360 k; a week under a
// schedule, the log's period under a light log) whose starting charge
// recurs within 1e-9 of the capacity, or, without one within kMostYears years (of 360
// days, in periods of the light's length), the last one
// followed, with `repeats` false. A charge sinking towards its limit for ever without a
// bound met is followed to that limit.
struct Period
{
    Answers answers;
    int year = 0; // periods from day 0 before it (-1: the limit of a sinking charge)
    bool repeats = false;
    double startCharge = 0;
};

// Where the run's light comes from and after how many days it repeats.
struct Light
{
    const char *source = "profile"; // "profile", "schedule" or "log"
    int periodDays = kDaysPerPeriod;
    const char *alignedBy = "month"; // "month", "weekday" or "time of day"
};

Light light(const SimulationInputs &inputs);

struct Result
{
    bool supercapacitor = false; // the levels are voltages
    Light light;
    bool runsForever = false;
    std::optional<double> rideThrough; // h from full to the reserve without light; none: never
    Run run;
    Period period;
};

// Never off from day 0 on, and the period's harvest not below its load. Decided exactly
// in a few simulated years, as the monthly decision is.
bool runsForever(const SimulationInputs &inputs);
// Never off within the run.
bool lasts36Months(const SimulationInputs &inputs);

std::optional<double> rideThrough(const SimulationInputs &inputs);

// Everything above, for the inputs as given; refusal(inputs) must be empty.
Result compute(const SimulationInputs &inputs, bool rows = false);

// The first day of the model's month at day 0, and its weekday.
QDate dayZero(const SimulationInputs &inputs);

// The state at the run's end as a row, the instant that the charts end with: the time, the
// calendar day that begins then and the end charge, with the last row's light, load and
// application and the harvest at the end's charge. The run needs its rows.
Row endRow(const Run &run, const SimulationInputs &inputs);

// The run as CSV under a header: one line per row, and the end row last.
QString csv(const Run &run, const SimulationInputs &inputs);

} // namespace Hourly
