#pragma once
// The preview control: shows the laid-out pages of one report instance, one
// page at a time, and prints them from its own toolbar. The first page shows
// as soon as it is laid out; the rest of the document is laid out from the
// event loop a slice at a time, so the window stays responsive. The window's
// thread never waits for rows still being made (a ledger shown while it is
// built): a slice stops before them and the next goes on once they come;
// Next and Last go as far as the rows made so far allow, the page place
// saying "+" until the count is final. The preview keeps the page size, the
// count and the page in view, never the whole document: a long one waits
// packed in the pagination, and the print reads it a page at a time.

#include "platform/report/report.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QTimer;
class QToolButton;

class Report_Viewer : public QWidget {
    Q_OBJECT
public:
    explicit Report_Viewer(QWidget *parent = nullptr);
    ~Report_Viewer() override;

    // The instance the preview shows; nullptr leaves the preview empty.
    void setReportSource(report::Report *source);
    report::Report *reportSource() const { return m_source; }
    // Lays the report out anew and shows its first page as soon as it is
    // laid out. Throws as Report::run while the first page is laid out; a
    // failure on a later page is told in a box, once.
    void ViewReport();

    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    // The last page laid out so far, after one more slice of the layout;
    // until the document is laid out whole the preview follows the layout
    // on, showing each page that comes last, until another page is asked for.
    void ShowLastPage();

    int currentPage() const { return m_page + 1; } // 1-based; 0 when empty
    // The pages of the whole document (what is left is laid out first,
    // waiting for rows still being made): for tests and short documents.
    int pageCount();
    // The whole document, every page unpacked: for tests and short documents.
    const report::Layout &layout();
    // The pages laid out so far, and whether that is the whole document.
    int pagesLaidOut() const;
    bool laidOut() const;
    // How many times the layout began anew, its rows made again at a later
    // moment (report::Pagination::restarts).
    int layoutRestarts() const { return m_pages ? m_pages->restarts() : 0; }
    // Where the preview stands, as its toolbar shows it: "Page 2 of 15+"
    // while more pages are being laid out, "Page 2 of 40" once all are.
    QString placeText() const;

    // Prints the document once it is laid out whole: until then the print
    // button stays disabled and this does nothing.
    void PrintReport();

    // How long one slice of the layout in the background runs, in milliseconds.
    static constexpr int Slice_Milliseconds = 30;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool layOut(const std::function<void()> &work);
    void layOutSlice();
    void showPlace();
    void reset();
    // The page in view, unpacked once for all its repaints.
    const report::Page &shownPage();

    report::Report *m_source = nullptr;
    std::unique_ptr<report::Pagination> m_pages;
    report::Layout m_partial; // what layout() answers when there is no whole document
    int m_page = -1;
    report::Page m_shown;
    int m_shownIndex = -1;       // m_page when m_shown was unpacked, -1: none
    bool m_shownFinal = false;   // m_shown was unpacked once the document was finished
    int m_shownRestarts = 0;     // the layout's fresh starts when m_shown was unpacked
    bool m_followLast = false;   // Last was pressed before the document was laid out whole
    QToolButton *m_print = nullptr;
    QLabel *m_place = nullptr;
    QTimer *m_slices = nullptr;
};
