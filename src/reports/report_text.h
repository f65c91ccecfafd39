#pragma once
// How a printed text is set: its font and where its lines break. Laying out a page and
// painting it use the same functions, so a cell is as tall as the lines painted into it and
// the lines break at the same places on paper, in a PDF and in the preview.
#include <QFont>
#include <QString>
#include <QStringList>

#include "reports/report_template.h"

namespace ravelta {

constexpr double kTextPaddingX = 0.5;   // mm between a frame and its text
constexpr double kTextPaddingY = 0.25;  // mm
constexpr double kShiftedTextScale = 0.65;  // size of raised and lowered text

// The font of a style, `scale` times its point size (raised and lowered parts, a device whose
// dots are not the layout's). No hinting, so line breaks do not change with the zoom, and no
// ligatures: a PDF's "ti"/"fi" ligature glyph carries no text ("Psatura on").
QFont ReportFont(const TextStyle& style, double scale = 1.0);

// The distance from one line's top to the next, and a line's height above its baseline, in mm.
double ReportLineHeight(const TextStyle& style);
double ReportAscent(const TextStyle& style);

// The width a text takes on one line, in mm.
double ReportTextWidth(const TextStyle& style, const QString& text);

// The lines a text prints as in a box widthMm wide (inside the padding): a line break of the
// text always starts a new line; with style.wrap a line too long breaks between words, after a
// comma ("123/4,125/1," "126/2,130/7") or a hyphen, and a word longer than the box breaks
// where the box ends, so nothing is ever cut off. Without wrap only line breaks break.
QStringList BreakReportText(const TextStyle& style, const QString& text, double widthMm);

}  // namespace ravelta
