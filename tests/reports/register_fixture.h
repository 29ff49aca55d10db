#pragma once
// The register window's tests: the ledger tests' year, with groups, the
// scratch tables of the register reports emptied, the documents registered
// afresh, and helpers that press View and catch the viewer it opens.

#include "ledger_fixture.h"
#include "text_print.h"
#include "viewer_capture.h"

#include "lookup/request.h"
#include "platform/datepicker.h"
#include "reports/registers/FrmReport1.h"
#include "viewer/instances.h"
#include "reports/registers/registerreports.h"
#include "reports/registers/registers.h"
#include "viewer/request.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

class Register_Fixture : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        Register_Register_Reports();
        Reset_Report_Instances();
        for (const char *table : {"templedger", "FinalRepo", "Category"})
            Common_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Year_Conn.exec("DELETE FROM Para");
        Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag) VALUES (3, 'G3', 'Parties', 6)");
        Report_Key.clear();
        Report_Sub_Mode = 0;
        Is_Admin = true; // the form grids ask for no rights

        Flg_Type.clear();
    }
    void TearDown() override { Set_Lookup_Window_Opener(nullptr); }

    static void Open(FrmReport1 &w, const QString &mode, int subMode = 0)
    {
        Report_Mode = mode;
        Report_Sub_Mode = subMode;
        w.Form_Load();
    }
    static void Set_Period(DatePicker *from, DatePicker *to, const QDate &a, const QDate &b)
    {
        from->setValue(a);
        to->setValue(b);
    }
    // Types a code into a box and presses Enter on it.
    static void Enter(FrmReport1 &w, int box, const QString &text)
    {
        w.txt[box]->setText(text);
        w.txt_KeyDown(box, 13);
    }
    static Shown View(FrmReport1 &w)
    {
        return Catch_Viewer([&w] { w.CmdView->click(); });
    }
    static QStringList Marked(const QString &table = "Master", db::Connection &conn = Year_Conn)
    {
        QStringList out;
        db::Recordset rs = conn.execute("SELECT AC_Code FROM " + table + " WHERE LOCATE(BINARY 'Z', IFNULL(branchstr, '')) > 0 ORDER BY Autotrno");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.value(0).toString();
        return out;
    }
    static QString Text_Of(const QString &sql) { return Common_Conn.scalar(sql).toString(); }

    // The text of a layout as a PDF shows it, read back with Ghostscript.
    static QString Pdf_Text(const report::Layout &layout, const QString &name)
    {
        const QString path = QDir(test::Temp_Folder()).filePath(name + ".pdf");
        report::Write_Pdf(layout, path);
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};
