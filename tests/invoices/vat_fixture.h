#pragma once
// The VAT-era sale windows' tests: the invoice fixture with two VAT rate
// classes and their ledgers, and further length ranges so that pieces fall
// into more than one line and logs into ranges counted in feet and inches.

#include "invoice_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

class Vat_Fixture : public Invoice_Fixture {
protected:
    // Ledgers of the VAT parts.
    static constexpr int Vat_Output = 55, Vat_Additional = 56, Vat_Cess = 57;
    // Rate classes: 4 % with an additional 1 % of that 4 % (cascading), and
    // 4 % with a cess of 0.25 % of the taxable amount (flat, cess flagged -1).
    static constexpr int Vat_Cascading = 7, Vat_Flat = 8;
    static constexpr int Range_S2 = 32; // sawn sizes of item B: lengths 17 to 24
    static constexpr int Range_R3 = 24; // logs of item A: diameters 18-29.99, feet
    static constexpr int Range_R4 = 25; // logs of item A: diameters 10-17.99, inches

    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        for (auto [id, code, name] : {std::tuple{Vat_Output, "VO", "VAT Output"}, std::tuple{Vat_Additional, "VA", "Additional VAT"},
                                      std::tuple{Vat_Cess, "VC", "Cess Payable"}})
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, OP_BAL, CL_BAL, CT_CODE, CreditLimit)"
                                   " VALUES (%1, '%2', '%3', 0, 0, 9, 0)")
                               .arg(id).arg(code, name));
        Year_Conn.exec(QString("INSERT INTO FormMast (Autotrno, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3,"
                               " Flat_CalcReq, DISP_NAME1, DISP_NAME2, DISP_NAME3, Party_Autotrno, Party_Autotrno1, Party_Autotrno2,"
                               " ExciseFlg) VALUES"
                               " (%1, 'V5', 'VAT 5%', 5, 1, 4, 1, 1, 0, 0, 0, 'VAT @ 4 %', 'Addl. VAT @ 1 %', '', %3, %4, 0, 0),"
                               " (%2, 'V4', 'VAT 4% + Cess', 4.25, 1, 4, 0, 0, -1, 0.25, 1, 'VAT @ 4 %', '', 'Cess @ 0.25 %', %3, 0, %5, 0)")
                           .arg(Vat_Cascading).arg(Vat_Flat).arg(Vat_Output).arg(Vat_Additional).arg(Vat_Cess));
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES"
                               " (%1, %2, 17, 24, 0, 'S2', '17-24 ft'), (%3, %4, 18, 29.99, 0, 'R3', 'R3'),"
                               " (%5, %4, 10, 17.99, 1, 'R4', 'R4')")
                           .arg(Range_S2).arg(Item_B).arg(Range_R3).arg(Item_A).arg(Range_R4));
        Company_Gst_No = "08123456789";
        Company_Cst_No = "CST/KOTA/42";
    }

    static void Choose_Vat(Invoice_Form &w, int rateClass)
    {
        w.lblTaxAuto->setText(QString::number(rateClass));
        w.Compute_Vat();
    }
    static double Stock(int item, const char *column)
    {
        return Number(QString("SELECT %1 FROM ItemMaster WHERE Autotrno=%2").arg(column).arg(item));
    }
    // The window as it stands, written where VELMORA_PNG_DIR points (and to the
    // test's own folder); answers whether an image was made.
    static bool Grab_Window(QWidget &w, const QString &name);
};

inline bool Vat_Fixture::Grab_Window(QWidget &w, const QString &name)
{
    w.show();
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    w.hide();
    if (image.isNull())
        return false;
    const QString dir = qEnvironmentVariable("VELMORA_PNG_DIR");
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name));
    return image.save(QDir(test::Temp_Folder()).filePath(name));
}
