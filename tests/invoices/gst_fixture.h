#pragma once
// The one-grid GST invoices' tests: the invoices' masters (invoice_fixture.h)
// and the keying of a line as the user keys it: the item as a pick leaves
// it, then the cells typed and committed.

#include "invoice_fixture.h"

#include "invoices/gstonegrid.h"

class Gst_Fixture : public Invoice_Fixture {
protected:
    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        Year_Conn.exec("UPDATE ItemMaster SET SaleRate=0, GSTAuto=0");
    }

    // Answers the next lookups with one row's fields.
    static void Answer_Lookup(const QString &v1, const QString &v2 = QString(), const QString &v3 = QString())
    {
        Set_Lookup_Window_Opener([=] {
            Help_Value1 = v1;
            Help_Value2 = v2;
            Help_Value3 = v3;
        });
    }
    static void No_Lookup_Answer() { Set_Lookup_Window_Opener([] { Clear_Help_Values(); }); }

    // The row for the next line: the first empty one, else one appended with Insert.
    static int Next_Row(Invoice_Form &w)
    {
        const int last = w.Lines_Array.rowCount() - 1;
        if (last >= 0 && w.Lines_Array.value(last, 2).isNull())
            return last;
        w.TDB1->setCurrentCell(last, 2);
        w.Lines->Key_Down(45);
        return w.Lines_Array.rowCount() - 1;
    }
    static void Put_Item(Invoice_Form &w, int row, int item)
    {
        for (int column : {2, 3}) {
            w.Lines_Array.setValue(row, column, item);
            w.TDB1->setTranslate(column, true);
            w.TDB1->addValueItem(column, item, column == 2 ? (item == Item_A ? "A" : "B")
                                                           : (item == Item_A ? "Teak Logs" : "Sal Sizes"));
        }
    }
    // A cell typed and committed, as leaving the cell after typing does.
    static void Type(Invoice_Form &w, int row, int column, const QString &text)
    {
        w.Lines_Array.setValue(row, column, text);
        w.Lines->Cell_Committed(row, column);
    }
    // A goods line: item, quantity, rate per quantity, the rate.
    static int Key_Goods(Invoice_Form &w, int item, const QString &qty, const QString &rate, const QString &per = "1")
    {
        const int row = Next_Row(w);
        Put_Item(w, row, item);
        w.Lines_Array.setValue(row, 6, Unit_Cft);
        Type(w, row, 8, per);
        Type(w, row, 5, qty);
        Type(w, row, 7, rate);
        return row;
    }
    // A CMT line: item, pieces, cubic metres, the rate per cubic metre.
    static int Key_Cmt(Invoice_Form &w, int item, const QString &pieces, const QString &cmt, const QString &rate)
    {
        const int row = Next_Row(w);
        Put_Item(w, row, item);
        Type(w, row, 5, pieces);
        Type(w, row, 6, cmt);
        Type(w, row, 7, rate);
        return row;
    }
    static void Choose_Charge(Invoice_Form &w, int charge, int id, const QString &name)
    {
        w.TAuto[charge - 1]->setText(QString::number(id));
        w.txt[12 + (charge - 1) * 3]->setText(name);
    }
    static QString Text_Of(const QString &sql) { return Year_Conn.scalar(sql).toString(); }
};
