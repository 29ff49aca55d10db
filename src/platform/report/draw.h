#pragma once
// The font pages are drawn with, and its measures.

#include <QFontMetricsF>

namespace report {

// Every section's texts are measured: the metrics of each size are made once.
const QFontMetricsF &Page_Metrics(int fontSize, bool bold);

} // namespace report
