#pragma once
// Fitting a section's texts into their boxes: a text wider than its box
// grows into the room beside it, wraps or is drawn smaller, so that the page
// never cuts one.

#include "platform/report/report.h"

#include <QPair>
#include <QVarLengthArray>
#include <QVector>

namespace report {

// A no-break space: the words it joins (a figure and its unit) are never
// broken apart. A section's texts are fitted with it and printed with a
// blank in its place.
inline constexpr QChar No_Break{u'\u00A0'};

// Whether a text is narrower than width without measuring it: a text of
// plain letters no longer than its length in the widest of them.
bool Surely_Fits(const QString &text, int fontSize, bool bold, double width);
// A rule: the rule character, or a run of dashes or dots (a cut line), as
// long as its box.
bool Is_Rule(const QString &text);
// A text of a section that grew down as it was laid out: the y of its
// object (its line of the section), by how much, and the object.
struct Text_Growth {
    double row = 0;
    double extra = 0;
    QString object;
};
// Fits every text of a section that is wider than its box; tops holds each
// item's object's y (the lines of a text of several lines follow each other
// among the items, each with its object's y), and grown gets where texts
// wrapped down and by how much. A line that grows as it is fitted moves its
// own text's later lines down with it, and no other text's. minX and maxX
// bound the room: the page within its margins; gap is the least room left
// between two texts side by side. With figuresWhole a figure is never drawn
// smaller: one with no room on its line takes the first line under it that
// has room.
void Fit_Texts(QVector<PageItem> &items, QVarLengthArray<double, 64> &tops, QVector<Text_Growth> &grown, double minX, double maxX,
               double gap = 2, bool figuresWhole = false);

} // namespace report
