#pragma once

// Strict reading of command-line values: numbers as the form takes them, ISO dates, picture
// sizes, and the echo of a bad value in an error line. A value is either read whole or
// refused; nothing is rounded, trimmed or guessed.

#include "scenario.h"

#include <QDate>
#include <QSize>
#include <QString>

#include <vector>

namespace SimValues {

// The picture's sides in pixels.
constexpr int kMinImageSide = 100;
constexpr int kMaxImageSide = 5000;

// The feasibility map's points along each axis.
constexpr int kMinMapPoints = 2;
constexpr int kMaxMapPoints = 1000;

// A plain decimal number within the input's range and with at most its decimals: no
// exponent, no group separators, no spaces, no other script's digits. "-0" reads as 0.
bool parseNumber(const QString &text, const Scenario::NumberInput &input, double &value);

// YYYY-MM-DD, a real day within the date input's range.
bool parseDate(const QString &text, const Scenario::DateInput &input, QDate &date);

// CURRENT:SECONDS[,CURRENT:SECONDS...], each a plain decimal number: the states of a load,
// unnamed. Whether the values make a load is Load::check's to say.
bool parseLoad(const QString &text, std::vector<LoadState> &states);

// WIDTHxHEIGHT, each side from `minimum` to `maximum`.
bool parseSize(const QString &text, QSize &size, int minimum = kMinImageSide,
               int maximum = kMaxImageSide);

// Text from the command line as an error line shows it: control and invisible characters
// (a newline, a terminal escape, a zero-width space) spelt out, so the message stays on one
// line, cannot drive the terminal, and shows what made the value wrong.
QString printable(const QString &text);

// A number as the form would take it back: its decimals at most, no trailing zeros, no
// exponent ("99.99", "1.6", "100000").
QString plain(double value, int decimals = 2);

// "two decimals", "one decimal", "no decimals".
QString decimalsText(int decimals);

} // namespace SimValues
