#include "platform/report/report.h"

#include "platform/report/layout.h"
#include "platform/report/pack.h"

#include <QElapsedTimer>

#include <exception>
#include <memory>

namespace report {

struct Pagination::State {
    Report *rep = nullptr;
    // What the layout was bound to read once, bound again where it begins anew.
    std::vector<Report::Once_Binding> once;
    int restarts = 0;
    Pager pager;
    std::unique_ptr<Runner> runner;
    bool finished = false;
    std::exception_ptr failure;
    Keep keep = Keep::Packed;
    Rows_Wait rowsWait = Rows_Wait::Wait;
    bool begun = false;   // the runner's begin() is done
    bool stalled = false; // the last layout stopped for rows still being made
    // The finished pages from the first, packed; their places in
    // pager.layout.pages stay, empty.
    Page_Store packed;
    Layout whole; // what layout() unpacked last
};

// A text that reads the document's page count, written once the count is
// known: the count (read "n+" while the document is still being laid out),
// "Page n of m" on a document of more than one page, "Continued on page
// n+1" on every page but the last. page is from 0.
static void Count_Pages(PageItem &it, int page, int count, bool finished)
{
    const QString kind = it.object;
    it.object = it.text;
    const QString total = QString::number(count) + (finished ? QString() : QStringLiteral("+"));
    if (kind == QLatin1String("\x01total"))
        it.text = total;
    else if (kind == QLatin1String("\x01pages"))
        it.text = count > 1 || !finished ? QStringLiteral("Page %1 of %2").arg(page + 1).arg(total) : QString();
    else
        it.text = page + 1 < count ? QStringLiteral("Continued on page %1").arg(page + 2) : QString();
}

Pagination::Pagination(Report &rep, Rows_Wait rowsWait) : Pagination(rep, Keep::Packed, rowsWait) {}

Pagination::Pagination(Report &rep, Keep keep, Rows_Wait rowsWait) : m_state(std::make_unique<State>())
{
    m_state->rep = &rep;
    m_state->keep = keep;
    m_state->rowsWait = rowsWait;
    rep.onceBindings(m_state->once);
    try {
        start();
    } catch (const db::Rows_Replaced &) {
        restart();
    }
}

void Pagination::start()
{
    Report &rep = *m_state->rep;
    const Rows_Wait rowsWait = m_state->rowsWait;
    const ReportDef &def = rep.definition();
    Pager &pager = m_state->pager;
    const QSizeF pt = Page_Points(def);
    pager.layout.pageSizeId = def.pageSize;
    pager.layout.pageSize = pt;
    pager.layout.orientation = def.orientation;
    pager.top_ = def.margin;
    pager.left = def.margin;
    pager.bottom = pt.height() - def.margin;
    m_state->runner = std::make_unique<Runner>(rep, pager, 0);
    pager.top = m_state->runner.get();
    m_state->runner->prepare(nullptr, QString());
    pager.footerHeight = m_state->runner->pageFooterHeight();
    pager.startPage();
    // A report's header that reads rows not made yet is laid out once they come.
    if (rowsWait == Rows_Wait::Wait || m_state->runner->readyToBegin()) {
        m_state->runner->begin();
        m_state->begun = true;
    }
}

Pagination::~Pagination() = default;

// Every read bound once is read again from its first row, the one made
// anew and the others alike; one that has let rows go cannot be, and the
// document is then not laid out of two moments.
void Pagination::restart()
{
    for (const Report::Once_Binding &b : m_state->once)
        if (b.rows->stream && b.rows->stream->firstKept() > 0)
            throw ReportError(QStringLiteral("Entries were saved while this document was being read: view it again."));
    if (m_state->restarts >= 16)
        throw ReportError(QStringLiteral("Entries kept being saved while this document was being read: view it again."));
    auto next = std::make_unique<State>();
    next->rep = m_state->rep;
    next->once = std::move(m_state->once);
    next->restarts = m_state->restarts + 1;
    next->keep = m_state->keep;
    next->rowsWait = m_state->rowsWait;
    for (const Report::Once_Binding &b : next->once)
        b.report->m_tables[b.table].once = b.rows;
    m_state = std::move(next);
    try {
        start();
    } catch (const db::Rows_Replaced &) {
        restart();
    }
}

int Pagination::restarts() const
{
    return m_state->restarts;
}

bool Pagination::advance(bool wait)
{
    if (m_state->failure)
        std::rethrow_exception(m_state->failure);
    try {
        Runner &runner = *m_state->runner;
        m_state->stalled = !wait && !(m_state->begun ? runner.readyToStep() : runner.readyToBegin());
        if (m_state->stalled)
            return false;
        if (!m_state->begun) {
            runner.begin();
            m_state->begun = true;
            return true;
        }
        if (runner.step())
            return true;
        m_state->runner->end();
        Pager &pager = m_state->pager;
        pager.finishPage();
        // A packed page gets its total as it is unpacked.
        for (const auto &at : pager.totalPageItems) {
            if (at.first < m_state->packed.size())
                continue;
            Count_Pages(pager.layout.pages[at.first].items[at.second], at.first, pager.layout.pages.size(), true);
        }
        m_state->finished = true;
        return true;
    } catch (const db::Rows_Replaced &) {
        try {
            restart();
        } catch (...) {
            m_state->failure = std::current_exception();
            throw;
        }
        return true;
    } catch (...) {
        m_state->failure = std::current_exception();
        throw;
    }
}

// The pages the end of the document finished keep their texts as they are:
// their total page counts are written in them.
void Pagination::packFinished()
{
    if (m_state->keep != Keep::Packed || m_state->finished)
        return;
    QVector<Page> &pages = m_state->pager.layout.pages;
    while (m_state->packed.size() < m_state->pager.pagesFinished()) {
        const int i = m_state->packed.size();
        m_state->packed.append(Pack_Page(pages[i]));
        pages[i] = Page();
    }
}

bool Pagination::layOutTo(int n)
{
    const bool wait = m_state->rowsWait == Rows_Wait::Wait;
    while (!m_state->finished && m_state->pager.pagesFinished() < n && advance(wait))
        packFinished();
    return n >= 1 && n <= pagesFinished();
}

bool Pagination::layOutFor(int milliseconds)
{
    const bool wait = m_state->rowsWait == Rows_Wait::Wait;
    QElapsedTimer clock;
    clock.start();
    do {
        if (m_state->finished || !advance(wait))
            break;
        packFinished();
    } while (clock.elapsed() < milliseconds);
    return m_state->finished;
}

void Pagination::layOutAll()
{
    while (!m_state->finished) {
        advance(true);
        packFinished();
    }
    m_state->stalled = false;
}

bool Pagination::finished() const
{
    return m_state->finished;
}

bool Pagination::waiting() const
{
    return !m_state->finished && m_state->runner && (m_state->stalled || m_state->runner->waiting());
}

bool Pagination::failed() const
{
    return bool(m_state->failure);
}

int Pagination::pagesBegun() const
{
    return m_state->pager.layout.pages.size();
}

int Pagination::pagesFinished() const
{
    return m_state->finished ? m_state->pager.layout.pages.size() : m_state->pager.pagesFinished();
}

Page Pagination::page(int i) const
{
    const bool packed = i < m_state->packed.size();
    Page p = packed ? Unpack_Page(m_state->packed.at(i)) : m_state->pager.layout.pages.at(i);
    if (m_state->finished && !packed)
        return p;
    for (const auto &at : m_state->pager.totalPageItems)
        if (at.first == i)
            Count_Pages(p.items[at.second], i, pagesBegun(), m_state->finished);
    return p;
}

QSizeF Pagination::pageSize() const
{
    return m_state->pager.layout.pageSize;
}

const Layout &Pagination::layout() const
{
    if (m_state->packed.isEmpty())
        return m_state->pager.layout;
    Layout &whole = m_state->whole;
    const Layout &begun = m_state->pager.layout;
    whole.pageSizeId = begun.pageSizeId;
    whole.pageSize = begun.pageSize;
    whole.orientation = begun.orientation;
    whole.pages.clear();
    for (int i = 0; i < begun.pages.size(); ++i)
        whole.pages << (i >= m_state->packed.size() ? begun.pages.at(i)
                        : m_state->finished ? page(i) : Unpack_Page(m_state->packed.at(i)));
    return whole;
}

Layout Pagination::takeLayout()
{
    if (!m_state->packed.isEmpty()) {
        layout();
        return std::move(m_state->whole);
    }
    return std::move(m_state->pager.layout);
}

Layout Report::run()
{
    Pagination pages(*this, Pagination::Keep::Whole, Pagination::Rows_Wait::Wait);
    pages.layOutAll();
    return pages.takeLayout();
}

} // namespace report
