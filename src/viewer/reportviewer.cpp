#include "viewer/reportviewer.h"

#include "platform/busycursor.h"
#include "platform/msgbox.h"

#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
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
    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("PagePlace"));
    m_place->move(m_print->sizeHint().width() + 12, 4);
    m_place->resize(240, m_print->sizeHint().height());
    m_slices = new QTimer(this);
    m_slices->setSingleShot(true);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &Report_Viewer::layOutSlice);
}

Report_Viewer::~Report_Viewer() = default;

void Report_Viewer::reset()
{
    m_slices->stop();
    m_pages.reset();
    m_page = -1;
    m_shown = report::Page();
    m_shownIndex = -1;
    m_followLast = false;
    m_partial = report::Layout();
}

void Report_Viewer::setReportSource(report::Report *source)
{
    if (source == m_source)
        return;
    // A layout under way belongs to the instance it began on.
    reset();
    m_source = source;
    showPlace();
    update();
}

void Report_Viewer::ViewReport()
{
    reset();
    if (m_source) {
        auto pages = std::make_unique<report::Pagination>(*m_source, report::Pagination::Rows_Wait::Stop);
        pages->layOutTo(1);
        m_pages = std::move(pages);
        m_page = 0;
        if (!m_pages->finished())
            m_slices->start(m_pages->waiting() ? 50 : 0);
    }
    showPlace();
    update();
}

// Runs a part of the layout. A failure stops the layout for good: it is told
// once, the pages laid out before it stay to be looked at, and the document
// is not printed half.
bool Report_Viewer::layOut(const std::function<void()> &work)
{
    if (!m_pages || m_pages->failed())
        return false;
    QString failure;
    try {
        work();
        return true;
    } catch (const report::ReportError &e) {
        failure = e.text();
    } catch (const db::DbError &e) {
        failure = e.text();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    m_slices->stop();
    showPlace();
    update();
    Msg_Box(tr("The report could not be laid out past page %1:\n%2").arg(m_pages->pagesFinished()).arg(failure), vbCritical);
    return false;
}

void Report_Viewer::layOutSlice()
{
    const bool shownBefore = m_page >= 0 && m_page < pagesLaidOut();
    const int pageBefore = m_page;
    const int restartsBefore = m_pages ? m_pages->restarts() : 0;
    // A slice stops before rows still being made; the next looks again a
    // little later, the window free meanwhile.
    if (layOut([&] { m_pages->layOutFor(Slice_Milliseconds); }) && !m_pages->finished())
        m_slices->start(m_pages->waiting() ? 50 : 0);
    if (m_followLast && pagesLaidOut())
        m_page = pagesLaidOut() - 1;
    if (!m_pages || m_pages->finished() || m_pages->failed())
        m_followLast = false;
    showPlace();
    // The page in view is painted once it is laid out, and again once its
    // total page count reads the final figure.
    const bool shownNow = m_page >= 0 && m_page < pagesLaidOut();
    if ((shownNow && !shownBefore) || m_page != pageBefore || (m_pages && m_pages->finished())
        || (m_pages && m_pages->restarts() != restartsBefore && shownNow))
        update();
}

int Report_Viewer::pagesLaidOut() const
{
    return m_pages ? m_pages->pagesFinished() : 0;
}

bool Report_Viewer::laidOut() const
{
    return !m_pages || m_pages->finished();
}

int Report_Viewer::pageCount()
{
    if (m_pages && !m_pages->finished()) {
        const Override_Cursor hourglass;
        layOut([&] { m_pages->layOutAll(); });
        m_slices->stop();
        showPlace();
    }
    return pagesLaidOut();
}

const report::Layout &Report_Viewer::layout()
{
    pageCount();
    if (m_pages && m_pages->finished())
        return m_pages->layout();
    m_partial = report::Layout();
    if (m_pages) {
        const report::ReportDef &def = m_source->definition();
        m_partial.pageSizeId = def.pageSize;
        m_partial.pageSize = m_pages->pageSize();
        m_partial.orientation = def.orientation;
        for (int i = 0; i < m_pages->pagesFinished(); ++i)
            m_partial.pages << m_pages->page(i);
    }
    return m_partial;
}

QString Report_Viewer::placeText() const
{
    if (!m_pages || m_page < 0)
        return QString();
    if (m_pages->finished())
        return tr("Page %1 of %2").arg(m_page + 1).arg(m_pages->pagesFinished());
    if (m_pages->failed())
        return tr("Page %1 of %2 laid out, the rest failed").arg(m_page + 1).arg(m_pages->pagesFinished());
    return tr("Page %1 of %2+").arg(m_page + 1).arg(m_pages->pagesBegun());
}

// The place, and the print, which waits for the whole document.
void Report_Viewer::showPlace()
{
    m_place->setText(placeText());
    m_print->setEnabled(laidOut() && !(m_pages && m_pages->failed()));
}

void Report_Viewer::ShowFirstPage()
{
    m_followLast = false;
    if (pagesLaidOut())
        m_page = 0;
    showPlace();
    update();
}

void Report_Viewer::ShowPreviousPage()
{
    m_followLast = false;
    if (m_page > 0)
        --m_page;
    showPlace();
    update();
}

void Report_Viewer::ShowNextPage()
{
    m_followLast = false;
    if (m_pages && m_page >= 0 && m_page + 1 >= pagesLaidOut() && !m_pages->finished())
        layOut([&] { m_pages->layOutTo(m_page + 2); });
    if (m_page + 1 < pagesLaidOut())
        ++m_page;
    showPlace();
    update();
}

void Report_Viewer::ShowLastPage()
{
    // A long document is not laid out to its end here: the preview goes to
    // the last page laid out and follows the layout on to the end.
    if (m_pages && !m_pages->finished()) {
        layOut([&] { m_pages->layOutFor(Slice_Milliseconds); });
        m_followLast = !m_pages->finished() && !m_pages->failed();
        if (m_followLast && !m_slices->isActive())
            m_slices->start(0);
    }
    if (pagesLaidOut())
        m_page = pagesLaidOut() - 1;
    showPlace();
    update();
}

void Report_Viewer::PrintReport()
{
    if (!m_source || !m_pages || !m_pages->finished() || m_pages->failed() || !pagesLaidOut())
        return;
    QPrinter &printer = m_source->printer();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pagesLaidOut());
    if (dialog.exec() == QDialog::Accepted)
        report::Print_Pages(pagesLaidOut(), [&](int i) { return m_pages->page(i); }, printer);
}

void Report_Viewer::paintEvent(QPaintEvent *)
{
    if (!m_pages || m_page < 0 || m_page >= pagesLaidOut())
        return;
    QPainter painter(this);
    const QSizeF size = m_pages->pageSize();
    const double top = 32, margin = 8;
    double scale = std::min((width() - 2 * margin) / size.width(), (height() - top - margin) / size.height());
    if (scale <= 0)
        return;
    const double x = (width() - size.width() * scale) / 2;
    painter.fillRect(QRectF(x, top, size.width() * scale, size.height() * scale), Qt::white);
    painter.translate(x, top);
    report::Draw_Page(painter, shownPage(), scale);
}

const report::Page &Report_Viewer::shownPage()
{
    // A page laid out before the document's end reads its total page count
    // as it stood then: it is unpacked again once the count is final.
    // One laid out before the layout began anew (its rows made again at a
    // later moment) is unpacked from the new layout.
    if (m_shownIndex != m_page || m_shownFinal != m_pages->finished() || m_shownRestarts != m_pages->restarts()) {
        m_shown = m_pages->page(m_page);
        m_shownIndex = m_page;
        m_shownFinal = m_pages->finished();
        m_shownRestarts = m_pages->restarts();
    }
    return m_shown;
}
