/*
 * Draws laid out pages one after another onto a PDF file or a printer; both ways share Draw_Page
 * and differ in scale and in where each page comes from.
 */
#include "platform/report/report.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace report {

void Write_Pdf(const Layout &layout, const QString &path)
{
    QPdfWriter writer(path);
    // At 72 dots an inch one device unit is a point, hence the scale of 1.0 below.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(layout.pageSizeId), layout.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Cannot write %1.").arg(path));
    for (int i = 0; i < layout.pages.size(); ++i) {
        if (i)
            writer.newPage();
        Draw_Page(painter, layout.pages[i], 1.0);
    }
    painter.end();
}

void Print_Layout(const Layout &layout, QPrinter &printer)
{
    Print_Pages(layout.pages.size(), [&](int i) { return layout.pages.at(i); }, printer);
}

void Print_Pages(int count, const std::function<Page(int)> &page, QPrinter &printer)
{
    // Page positions already include the margins, so the origin must be the paper's corner.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer cannot be opened."));
    const double scale = printer.resolution() / 72.0;
    // Zero means no limit was chosen; 3 to 9 of 5 pages prints 3 to 5.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? std::min<int>(printer.toPage(), count) : count;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            printer.newPage();
        Draw_Page(painter, page(i - 1), scale);
    }
    painter.end();
}

} // namespace report
