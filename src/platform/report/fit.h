#pragma once
// Fitting a section's texts into their boxes: a text wider than its box
// grows into the room beside it, takes a line under it or wraps between its
// words, so that the page never cuts one, breaks a word or draws it smaller.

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
// between two texts side by side. One rule holds for every text: a word (a
// run of characters without a blank, its slashes, hyphens and dots inside
// it) is never broken nor drawn smaller; too wide for its box it takes room
// from the texts beside it that leave some on its line, else the first
// line under it that has room; only a word wider than the whole line is
// cut. Texts of several words wrap between them.
void Fit_Texts(QVector<PageItem> &items, QVarLengthArray<double, 64> &tops, QVector<Text_Growth> &grown, double minX, double maxX,
               double gap = 2);

} // namespace report
