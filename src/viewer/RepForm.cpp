/*
 * Shows the report that Report_Key names in a modal window with paging, exit and printer setup
 * buttons. Show_Report builds the window, has Load bind the report and hand it to the viewer, and
 * runs the dialog only if that succeeded. A caller may first take a Told_In_Edit, which keeps the
 * notice about documents open in Edit in one static slot while it lives. Load prints that text on
 * the first page, or reads the holds itself when nothing was told.
 */
#include "viewer/RepForm.h"

#include "core/editholds.h"
#include "core/session.h"
#include "platform/msgbox.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>

#include <optional>
#include <utility>

static QString Documents_In_Edit_Text(const Held_Scope &scope);
static std::optional<QString> &Told_Notice();

static RepForm::Printer_Dialog &Dialog_Hook()
{
    static RepForm::Printer_Dialog hook = [](report::Report &rep, QWidget *window) {
        QPrintDialog dialog(&rep.printer(), window);
        // The result is not looked at: the dialog itself writes accepted choices into the report's
        // printer.
        dialog.exec();
    };
    return hook;
}

void RepForm::Set_Printer_Dialog(Printer_Dialog dialog)
{
    // The hook is one static, so the change reaches every RepForm, open ones included.
    Dialog_Hook() = std::move(dialog);
}

RepForm::RepForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RepForm"));
    setWindowTitle(QStringLiteral("Velmora place for Software Devlopemnt...      "));
    resize(900, 680);
    m_viewer = new Report_Viewer(this);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    auto *bar = new QHBoxLayout(m_frame);
    bar->setContentsMargins(2, 2, 2, 2);
    auto button = [&](const char *name, const QString &text, const QString &tip) {
        auto *b = new QPushButton(text, m_frame);
        b->setObjectName(QLatin1String(name));
        if (!tip.isEmpty())
            b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default, so without this Enter could press one of
        // them.
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    m_first = button("CmdFirst", QStringLiteral("&First"), QString());
    m_prev = button("CmdPrev", QStringLiteral("&Previous"), QStringLiteral("Move Previous"));
    m_next = button("CmdNext", QStringLiteral("&Next"), QStringLiteral("Move Next"));
    m_last = button("CmdLast", QStringLiteral("&Last"), QStringLiteral("Move Last"));
    m_exit = button("CmdExit", QStringLiteral("E&xit"), QStringLiteral("Exit Window"));
    m_setup = button("Command1", QStringLiteral("Setup"), QStringLiteral("Printer Setup"));
    // Sized before it is moved, since its width decides the left edge that leaves 8 pixels at the
    // right.
    m_frame->adjustSize();
    m_frame->move(width() - m_frame->width() - 8, 2);
    // The viewer fills the whole dialog, so the bar must lie above it to be seen and clicked.
    m_frame->raise();

    connect(m_first, &QPushButton::clicked, m_viewer, &Report_Viewer::ShowFirstPage);
    connect(m_prev, &QPushButton::clicked, m_viewer, &Report_Viewer::ShowPreviousPage);
    connect(m_next, &QPushButton::clicked, m_viewer, &Report_Viewer::ShowNextPage);
    connect(m_last, &QPushButton::clicked, m_viewer, &Report_Viewer::ShowLastPage);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_setup, &QPushButton::clicked, this, &RepForm::Printer_Setup);
    m_viewer->setGeometry(0, 0, width(), height());
}

void RepForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // No layout holds the viewer, so it is fitted to the dialog by hand.
    m_viewer->setGeometry(0, 0, width(), height());
}

void RepForm::Load()
{
    // Restored by the destructor, so the cursor also comes back when binding or viewing throws.
    struct Hourglass {
        Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Hourglass() { QApplication::restoreOverrideCursor(); }
    } hourglass;
    report::Report *rep = Bind_Report(Report_Key);
    if (rep) {
        const Catalogue_Entry *entry = Find_Report_Key(Report_Key);
        // A told notice counts even when it is "": the optional is set, so the holds are not read
        // again and the page agrees with what the clerk was told. The notice must be in place
        // before ViewReport.
        rep->setFirstPageNotice(!entry || entry->holds.holdsNothing() ? QString()
                                : Told_Notice()                  ? *Told_Notice()
                                                                 : Documents_In_Edit_Text(entry->holds));
    }
    m_viewer->setReportSource(rep);
    m_viewer->ViewReport();
}

// What a statement says of the documents open in Edit now that it would
// show; "" when none, or when the holds cannot be read (the statement is
// shown all the same).
static QString Documents_In_Edit_Text(const Held_Scope &scope)
{
    if (!Year_Conn.isOpen())
        return {};
    // Only a DbError becomes an empty notice; any other exception reaches the caller.
    try {
        return Documents_In_Edit_Notice(Documents_In_Edit(Year_Conn, scope));
    } catch (const db::DbError &) {
        return {};
    }
}

// The notice told by the View under way, for its statement's first page.
static std::optional<QString> &Told_Notice()
{
    // There is one slot, so two notices must not be told at once: the later replaces the earlier,
    // and the first to end clears it.
    static std::optional<QString> told;
    return told;
}

RepForm::Told_In_Edit::Told_In_Edit(const QString &notice) : m_telling(true)
{
    Told_Notice() = notice;
}

// The source stops telling, so its destructor leaves the notice for the new owner to clear.
RepForm::Told_In_Edit::Told_In_Edit(Told_In_Edit &&other) noexcept : m_telling(std::exchange(other.m_telling, false)) {}

RepForm::Told_In_Edit::~Told_In_Edit()
{
    if (m_telling)
        Told_Notice().reset();
}

// The caller must keep the returned object until the report is loaded; dropping it clears the
// notice at once, and Load would read the holds anew.
RepForm::Told_In_Edit RepForm::Tell_Documents_In_Edit(const Held_Scope &scope)
{
    Told_In_Edit told(Documents_In_Edit_Text(scope));
    // The slot is set here, as the constructor has just filled it, if only with "".
    if (!Told_Notice()->isEmpty())
        Msg_Box(*Told_Notice(), vbInformation, QStringLiteral("Velmora"));
    return told;
}

// Tells the notice to Load as Tell_Documents_In_Edit does, but without a message box; the result
// must be kept just the same.
RepForm::Told_In_Edit RepForm::Name_Documents_In_Edit(const Held_Scope &scope)
{
    return Told_In_Edit(Documents_In_Edit_Text(scope));
}

void RepForm::Printer_Setup()
{
    const Catalogue_Entry *entry = Find_Report_Key(Report_Key);
    // The item master's print leaves its printer alone.
    if (!entry || Report_Key == QLatin1String("ItemMaster") || !m_viewer->reportSource())
        return;
    // Works on the report the viewer holds, so the choices apply to the one on show.
    Dialog_Hook()(*m_viewer->reportSource(), this);
}

void RepForm::Show_Report(QWidget *requester)
{
    RepForm form(requester);
    try {
        // Loaded before exec, so a failure shows its message alone and no empty window opens.
        form.Load();
    } catch (const report::ReportError &e) {
        Msg_Box(e.text(), vbCritical, QString());
        return;
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical, QString());
        return;
    }
    form.exec();
}
