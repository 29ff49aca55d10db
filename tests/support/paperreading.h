#pragma once
// How a printed paper reads, measured on its laid-out pages as a clerk
// reads the sheet: every text of the objects named at body size and whole
// in its box, two texts of different objects on one line at least two
// digits apart (else "800.00" and "1" read "800.001"), and the totals
// never on a page without a line above them. The smallest size and gap
// found are kept, for a benchmark or a note to print beside its bound.

#include "platform/report/fit.h"
#include "platform/report/report.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace test {

// Where a text's letters stand across its box, as aligned.
inline QPair<double, double> Letters_Of(const report::PageItem &it)
{
    const double w = report::Text_Width(it.text, it.fontSize, it.bold);
    if (it.align & Qt::AlignRight)
        return {it.rect.right() - w, it.rect.right()};
    if (it.align & Qt::AlignHCenter)
        return {it.rect.center().x() - w / 2, it.rect.center().x() + w / 2};
    return {it.rect.left(), it.rect.left() + w};
}

struct Paper_Reading {
    int smallestFont = 0;     // 0: nothing of the objects printed
    double smallestGap = -1;  // -1: no two of them side by side
};

// The width of two digits at the body size.
inline double Two_Digits() { return report::Text_Width(QStringLiteral("00"), 9, false); }

// Reads the texts of `objects` on every page, failing the test where one
// is drawn below body size, cut in its box or past the paper, or stands
// less than two digits from a text of another object on its line.
inline Paper_Reading Expect_Reads_Whole(const report::Layout &l, const QStringList &objects)
{
    Paper_Reading r;
    for (int n = 0; n < l.pages.size(); ++n) {
        QVector<const report::PageItem *> shown;
        for (const report::PageItem &it : l.pages[n].items) {
            if (!objects.contains(it.object) || it.text.trimmed().isEmpty())
                continue;
            shown << &it;
            r.smallestFont = r.smallestFont ? std::min(r.smallestFont, it.fontSize) : it.fontSize;
            EXPECT_EQ(it.fontSize, 9) << it.object.toStdString() << " \"" << it.text.toStdString() << "\" drawn smaller";
            EXPECT_GE(it.rect.width() + 0.5, report::Text_Width(it.text, it.fontSize, it.bold))
                << it.object.toStdString() << " \"" << it.text.toStdString() << "\" cut in its box";
            EXPECT_GE(it.rect.left(), -0.01) << it.object.toStdString();
            EXPECT_LE(it.rect.right(), l.pageSize.width() - 28 + 0.01) << it.object.toStdString() << " past the margin";
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const report::PageItem &a = *shown[i], &b = *shown[j];
                if (a.object == b.object || std::abs(a.rect.center().y() - b.rect.center().y()) >= (a.fontSize + b.fontSize) * 0.45)
                    continue;
                const auto [aLeft, aRight] = Letters_Of(a);
                const auto [bLeft, bRight] = Letters_Of(b);
                const double gap = std::max(bLeft - aRight, aLeft - bRight);
                r.smallestGap = r.smallestGap < 0 ? gap : std::min(r.smallestGap, gap);
                EXPECT_GE(gap, Two_Digits() - 0.01) << a.object.toStdString() << " \"" << a.text.toStdString() << "\" and "
                                                    << b.object.toStdString() << " \"" << b.text.toStdString() << "\" "
                                                    << gap << " pt apart on page " << n + 1;
            }
    }
    return r;
}

// Fails where a page holds the object of the totals but no line.
inline void Expect_Totals_Under_A_Line(const report::Layout &l, const QString &line, const QString &total)
{
    for (int n = 0; n < l.pages.size(); ++n)
        if (!l.pages[n].texts(total).isEmpty()) {
            EXPECT_FALSE(l.pages[n].texts(line).isEmpty())
                << total.toStdString() << " alone on page " << n + 1 << " of " << l.pages.size();
        }
}

// The pages as pictures "name-1.png"... in the folder, to look at.
inline void Keep_Pages(const report::Layout &l, const QDir &folder, const QString &name)
{
    for (int n = 0; n < l.pages.size(); ++n) {
        QImage image((l.pageSize * 2).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        report::Draw_Page(painter, l.pages[n], 2);
        painter.end();
        image.save(folder.filePath(QStringLiteral("%1-%2.png").arg(name).arg(n + 1)));
    }
}

} // namespace test
