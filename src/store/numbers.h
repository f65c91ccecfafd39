#pragma once
// Numbers as the farmer reads and types them, and the one rounding rule of the program.
#include <QString>
#include <optional>

namespace ravelta {

// Real to text: decimal comma, at most 15 significant digits, no trailing zeros ("4,5", "5").
QString RealToText(double value);

// Text to real. Accepts the decimal comma and, with acceptPoint, the point as well.
// Surrounding blanks are ignored; empty or malformed text gives nothing.
std::optional<double> TextToReal(const QString& text, bool acceptPoint = true);

// Text to real where an empty or malformed text counts as 0 (reading a stored value).
double TextToRealOr0(const QString& text);

// Rounds to the nearest integer, halves to the even neighbour (2,5 -> 2; 3,5 -> 4).
double Round(double x);

// Rounds x * 10^places half to even and divides back. The scaled value is first taken
// to 15 significant digits, so a decimal half such as 1,015 is treated as the half it
// is written as and not as the binary number just below it.
double RoundTo(double x, int places);

// Rounding to two places.
inline double R2(double x) { return RoundTo(x, 2); }

// Today's date as the program stores and shows dates ("2026-03-01").
QString TodayText();

}  // namespace ravelta
