#include "viewer/reportviewer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

Report_Viewer::Report_Viewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CRViewer91"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("PrintReport"));
    m_print->setText(tr("Print"));
    m_print->setToolTip(tr("Print Report"));
    m_print->move(4, 4);
    connect(m_print, &QToolButton::clicked, this, &Report_Viewer::PrintReport);
}

void Report_Viewer::ViewReport()
{
    m_layout = report::Layout();
    m_page = -1;
    if (m_source) {
        m_layout = m_source->run();
        m_page = m_layout.pages.isEmpty() ? -1 : 0;
    }
    update();
}

void Report_Viewer::ShowFirstPage()
{
    if (pageCount())
        m_page = 0;
    update();
}

void Report_Viewer::ShowPreviousPage()
{
    if (m_page > 0)
        --m_page;
    update();
}

void Report_Viewer::ShowNextPage()
{
    if (m_page + 1 < pageCount())
        ++m_page;
    update();
}

void Report_Viewer::ShowLastPage()
{
    if (pageCount())
        m_page = pageCount() - 1;
    update();
}

void Report_Viewer::PrintReport()
{
    if (!m_source || !pageCount())
        return;
    QPrinter &printer = m_source->printer();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() == QDialog::Accepted)
        report::Print_Layout(m_layout, printer);
}

void Report_Viewer::paintEvent(QPaintEvent *)
{
    if (m_page < 0 || m_page >= pageCount())
        return;
    QPainter painter(this);
    const QSizeF size = m_layout.pageSize;
    const double top = 32, margin = 8;
    double scale = std::min((width() - 2 * margin) / size.width(), (height() - top - margin) / size.height());
    if (scale <= 0)
        return;
    const double x = (width() - size.width() * scale) / 2;
    painter.fillRect(QRectF(x, top, size.width() * scale, size.height() * scale), Qt::white);
    painter.translate(x, top);
    report::Draw_Page(painter, m_layout.pages[m_page], scale);
}
