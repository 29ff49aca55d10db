#pragma once
// The preview control: shows the laid-out pages of one report instance, one
// page at a time, and prints them from its own toolbar.

#include "platform/report/report.h"

#include <QWidget>

class QToolButton;

class Report_Viewer : public QWidget {
    Q_OBJECT
public:
    explicit Report_Viewer(QWidget *parent = nullptr);

    // The instance the preview shows; nullptr leaves the preview empty.
    void setReportSource(report::Report *source) { m_source = source; }
    report::Report *reportSource() const { return m_source; }
    // Lays the report out anew and shows its first page. Throws as Report::run.
    void ViewReport();

    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();

    int currentPage() const { return m_page + 1; } // 1-based; 0 when empty
    int pageCount() const { return m_layout.pages.size(); }
    const report::Layout &layout() const { return m_layout; }

    void PrintReport();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    report::Report *m_source = nullptr;
    report::Layout m_layout;
    int m_page = -1;
    QToolButton *m_print = nullptr;
};
