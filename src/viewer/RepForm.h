#pragma once
// The one preview window of the system. A requester sets the report request
// (request.h), presets what it needs on the shared instance and calls
// Show_Report; the window binds while it loads and returns when closed.

#include "core/editholds.h"
#include "viewer/reportviewer.h"

#include <QDialog>

#include <functional>

class QFrame;
class QPushButton;

class RepForm : public QDialog {
    Q_OBJECT
public:
    explicit RepForm(QWidget *parent = nullptr);

    // Binds the report of Report_Key and starts the preview. Failures pass
    // through to the caller; the hourglass is gone either way.
    void Load();

    Report_Viewer *viewer() const { return m_viewer; }

    // The printer set-up of the shown report (Command1).
    void Printer_Setup();

    // Shows the viewer modally for the current request. A failure while
    // binding closes the viewer and its text goes to the requester in a box.
    static void Show_Report(QWidget *requester);

    // Before a statement is built: tells the user which documents are open
    // in Edit, since the statement leaves out their entries until they are
    // saved: those of them the statement would show (scope). Says nothing
    // when there are none. While the answer is kept (by
    // the View's handler, around the build and the viewer it opens), the
    // statement's first page names the documents told rather than reading
    // the holds again.
    class Told_In_Edit {
    public:
        Told_In_Edit() = default; // nothing told: the page reads the holds itself
        Told_In_Edit(Told_In_Edit &&other) noexcept;
        Told_In_Edit &operator=(Told_In_Edit &&) = delete;
        ~Told_In_Edit();

    private:
        friend class RepForm;
        explicit Told_In_Edit(const QString &notice);
        bool m_telling = false;
    };
    [[nodiscard]] static Told_In_Edit Tell_Documents_In_Edit(const Held_Scope &scope);
    // The same without the box, for a statement whose window read its rows
    // before it was asked to print them: its first page names those of the
    // documents open in Edit that it would show (scope).
    [[nodiscard]] static Told_In_Edit Name_Documents_In_Edit(const Held_Scope &scope);

    // The printer dialogue of a report; tests replace it.
    using Printer_Dialog = std::function<void(report::Report &rep, QWidget *window)>;
    static void Set_Printer_Dialog(Printer_Dialog dialog);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    Report_Viewer *m_viewer;
    QFrame *m_frame;
    QPushButton *m_first, *m_prev, *m_next, *m_last, *m_exit, *m_setup;
};
