/*
 * Runs what bill windows share: the lines grid, the tax frame with its six charges, the lookups
 * behind the header boxes and the checks before a save. The labels and boxes hold the running
 * figures, and each step reads its input back from text an earlier step wrote; the lines' amount
 * must therefore be shown before the taxable amount, and that before the tax. Leaving the grid or
 * changing a header box leads into this chain. A null lblTaxAuto marks a window whose lines carry
 * their own GST, and the tax steps branch on it. The refusal methods return true when the save has
 * to stop.
 */
#include "invoices/billform.h"

#include "platform/numbox.h"

#include "core/keys.h"
#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "masters/editlock.h"
#include "platform/msgbox.h"
#include "records/engine.h"
#include "schema/unitmeasures.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Dec_Hint = QStringLiteral("DEC½0.00");
const QString Num_Hint = QStringLiteral("num");
// The box of each charge's name; its percent sits in the next box and its amount in the one after,
// so charge 1 has boxes 12, 13 and 14. Charges, Build_Tax_Frame and the percent cases of
// Txt_Validate all count on this spacing.
const std::array<int, 6> Charge_Name_Boxes = {12, 15, 18, 21, 24, 27};

QString Form_Field(const QString &id, const QString &column)
{
    return Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Autotrno"), id, column);
}

} // namespace

QString Bill_Form::Money(double value)
{
    return Format_Number(value, QStringLiteral("0.00"));
}

// The base class is built before m_bill, so it reads the settings while they are still whole; only
// then are they moved into the member.
Bill_Form::Bill_Form(Bill_Settings settings, QWidget *parent) : Document_Window(settings, parent), m_bill(std::move(settings))
{
    Frame4 = qobject_cast<QGroupBox *>(Header());
}

// Needs TDB1 to exist already. The grid gets its document id and entry state as callbacks, so it
// sees their present values each time and not those of the moment it was made.
void Bill_Form::Make_Lines(const Line_Layout &layout)
{
    Lines = new Lines_Grid(TDB1, &Lines_Array, layout, this);
    Lines->Document_Id = [this] { return qint64(Record_Id); };
    Lines->Is_Entry = [this] { return In_Entry(); };
    // Leaving the lines grid as a whole (not one of its cell editors, nor
    // for the grid's own lookup window): the bill's tax follows its lines.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A cell editor is a child of TDB1 and counts as inside it. No new focus widget (the
        // application lost the focus) or one in another window, such as a lookup, is not a
        // departure, because isAncestorOf holds only within one window.
        const bool wasIn = old && (old == TDB1 || TDB1->isAncestorOf(old));
        const bool isIn = now && (now == TDB1 || TDB1->isAncestorOf(now));
        if (wasIn && !isIn && now && isAncestorOf(now)) {
            // Comes before the sums, which read the grid's array, so that they work on the updated
            // row.
            TDB1->updateRow();
            if (m_bill.tax != Tax_Kind::Gst_Per_Line) {
                Recompute_Totals();
                return;
            }
            Show_Lines_Amount();
            Show_Totals();
            if (Value_Of(lblTaxAuto) != 0)
                Compute_Tax();
        }
    });
    if (m_bill.measureByItem)
        Name_Measures_By_Item();
}

// Called once Lines is set, since it takes the measure column from the grid's layout. The column's
// heading names the measure of the current row, and rows in another measure show their own beside
// the figure.
void Bill_Form::Name_Measures_By_Item()
{
    const int measure = Lines->layout().cft;
    // An empty answer means nothing is shown beside the figure: for the other columns, for a row
    // whose measure is the heading's, and while the columns are not set up yet.
    TDB1->Shown_Beside = [this, measure](int row, int column) {
        if (column != measure || measure >= TDB1->gridColumnCount())
            return QString();
        const QString own = Line_Measure(row);
        return own == TDB1->column(measure).caption ? QString() : own;
    };
    connect(TDB1, &DataGrid::rowColChanged, this, [this] { Follow_Measures(); });
    // These connections belong to the model the grid has now; a model set later would need them
    // made again.
    QAbstractItemModel *lines = TDB1->model();
    connect(lines, &QAbstractItemModel::dataChanged, this, [this] { Follow_Measures(); });
    connect(lines, &QAbstractItemModel::rowsInserted, this, [this] { Follow_Measures(); });
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] { Follow_Measures(); });
    // Another bill's lines: the units are read again, as they now stand.
    connect(lines, &QAbstractItemModel::modelReset, this, [this] {
        // Both caches go together, because the kept measures are keyed by line id and the names by
        // item, and a unit may have been changed in the meantime.
        m_measureNames.clear();
        m_keptMeasures.clear();
        m_keptMeasuresRead = false;
        Follow_Measures();
    });
}

// Finds a row's measure in three steps: the one kept with the stored line, then the unit of its
// item, then cubic metres. It runs while the grid paints, so both server reads are cached and a
// failure must not escape as an exception.
QString Bill_Form::Line_Measure(int row)
{
    const int itemColumn = Lines->layout().item;
    if (row < 0 || row >= Lines_Array.rowCount() || itemColumn >= Lines_Array.columnCount())
        return Cubic_Metre_Measure;
    const qint64 item = qint64(Number_Of(Lines_Array.value(row, itemColumn)));
    if (item <= 0)
        return Cubic_Metre_Measure;
    // The kept measures of all stored lines are read in one query, once per set of lines.
    // m_measuresUnread holds back both this read and the one below after a failure.
    if (!m_keptMeasuresRead && !m_measuresUnread) {
        QStringList ids;
        // Lines with no id of their own yet have no row in the table and are left out; they take
        // the measure of their item.
        for (int r = 0; r < Lines_Array.rowCount(); ++r)
            if (const qint64 id = qint64(Number_Of(Lines_Array.value(r, Line_Column::Id))); id > 0)
                ids << QString::number(id);
        try {
            if (!ids.isEmpty()) {
                // Lines whose KeyedIn is null stay out of the map, so the lookup below gives an
                // empty text for them and the item decides.
                const db::Recordset rs = Year_Conn.execute(QStringLiteral("Select Autotrno,KeyedIn From ") + Lines->layout().table
                                                           + QStringLiteral(" Where Autotrno In (") + ids.join(QLatin1Char(','))
                                                           + QStringLiteral(") And KeyedIn Is Not Null"));
                for (int r = 0; r < rs.recordCount(); ++r)
                    m_keptMeasures.insert(rs.valueAt(r, 0).toLongLong(), db::Recordset::toText(rs.valueAt(r, 1)).trimmed());
            }
            // Set only after a read that went through, and also when there was no id to ask for.
            // After a failure it stays false, and the read is tried again once Follow_Measures
            // clears m_measuresUnread.
            m_keptMeasuresRead = true;
        } catch (const std::exception &) {
            m_measuresUnread = true;
        }
    }
    // A line kept in cubic feet or cubic metres is headed by that measure;
    // one kept in its unit as keyed, by the unit as its item names it.
    const QString kept = m_keptMeasures.value(qint64(Number_Of(Lines_Array.value(row, Line_Column::Id))));
    if (kept == Measure_Code(Unit_Measure::Cubic_Feet) || kept == Measure_Code(Unit_Measure::Cubic_Metres))
        return kept;
    // The grid asks for every figure of the column it paints: the server is
    // asked once per item, and an item it does not hold is not asked again.
    if (!m_measureNames.contains(item) && !m_measuresUnread) {
        // Every line's item at once, the first time one is asked for.
        QList<qint64> items{item};
        // The item asked for may get into the list twice; that changes nothing, as the names are
        // kept by item.
        for (int r = 0; r < Lines_Array.rowCount(); ++r)
            if (const qint64 other = qint64(Number_Of(Lines_Array.value(r, itemColumn))); other > 0 && !m_measureNames.contains(other))
                items << other;
        try {
            m_measureNames.insert(Line_Measure_Names(Year_Conn, items));
            for (qint64 asked : items)
                if (!m_measureNames.contains(asked))
                    m_measureNames.insert(asked, Cubic_Metre_Measure);
        } catch (const std::exception &) {
            // Asked again at the next move or change of the lines, not at
            // every paint while the server does not answer.
            m_measuresUnread = true;
        }
    }
    return m_measureNames.value(item, Cubic_Metre_Measure);
}

// Brings the heading and the column width into line with the current row. It also clears the
// failure mark, which gives the server one new try per move or change.
void Bill_Form::Follow_Measures()
{
    m_measuresUnread = false;
    const int measure = Lines->layout().cft;
    if (measure >= TDB1->gridColumnCount())
        return; // the columns are being set up
    // With no current row the first one decides, and with no rows at all Line_Measure answers
    // cubic metres.
    const QString heading = Line_Measure(TDB1->row() < 0 ? 0 : TDB1->row());
    if (TDB1->column(measure).caption != heading) {
        TDB1->setColumnCaption(measure, heading);
        // The units beside the other lines' figures follow the heading.
        TDB1->viewport()->update();
    }
    // A figure with its unit beside it reads whole: the column widens to it.
    const QFontMetrics metrics(TDB1->font());
    // Measured after the heading is set, since the heading decides which rows show a unit beside
    // their figure.
    int widest = 0;
    for (int row = 0; row < TDB1->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(TDB1->shownText(row, measure)));
    // The text needs the style's margin on both sides and 8 pixels more. The column is only ever
    // widened, so a width the user has made larger stays.
    const int needed = widest + 2 * TDB1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, TDB1) + 8;
    if (needed > TDB1->columnWidth(measure))
        TDB1->setColumnWidth(measure, needed);
}

// Creates the controls according to the settings; the rest of the class relies on which of them
// exist. The two lambdas share the row counter, so the order of their calls is the order on the
// screen.
void Bill_Form::Build_Tax_Frame()
{
    const Bill_Settings &s = m_bill;
    femTax = new QGroupBox(this);
    femTax->setObjectName(QStringLiteral("femTax"));
    auto *tax = new QGridLayout(femTax);
    // Lines that carry their own GST leave the header without a class: it sums them.
    const bool headerTax = s.tax != Tax_Kind::Gst_Per_Line;
    int row = 0;
    // The rate class, its parts and (unless it stands among the totals) the tax amount.
    auto taxRows = [&] {
        if (headerTax) {
            tax->addWidget(new QLabel(s.taxCaption, femTax), row, 0);
            tax->addWidget(Box(5, femTax, QStringLiteral("TAXAuto"), QStringLiteral("FormMast»Name")), row, 1);
            // Carries the id of the class whose name stands in box 5, and gets no place in the
            // layout. It is created only with a class on the header, which is what the null tests
            // elsewhere ask.
            lblTaxAuto = Bound_Label(femTax, QStringLiteral("lblTaxAuto"), QStringLiteral("TaxAuto"), Num_Hint, false);
            tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
            tax->addWidget(Box(6, femTax, QStringLiteral("TaxPer"), Dec_Hint), row, 3);
            tax->addWidget(new QLabel(QStringLiteral("Tax"), femTax), row, 4);
            tax->addWidget(Box(7, femTax, QStringLiteral("TaxAmt"), Dec_Hint), row, 5);
        }
        // The part amounts exist in either case, since Show_Totals puts the lines' summed CGST,
        // SGST and IGST into them. The part percents exist only with a class on the header.
        for (int i = 0; i < 3; ++i) {
            if (headerTax) {
                tax->addWidget(new QLabel(s.taxPartCaptions.value(i) + QStringLiteral(" %"), femTax), row + 1, i * 2);
                lblTaxPer[i] = Bound_Label(femTax, QStringLiteral("lblTaxPer%1").arg(i + 1), QStringLiteral("TaxPer%1").arg(i + 1), Dec_Hint);
                tax->addWidget(lblTaxPer[i], row + 1, i * 2 + 1);
            }
            tax->addWidget(new QLabel(s.taxPartCaptions.value(i), femTax), row + 2, i * 2);
            lblTAXAMT[i] = Bound_Label(femTax, QStringLiteral("lblTAXAMT%1").arg(i + 1), QStringLiteral("TAXAMT%1").arg(i + 1), Dec_Hint);
            tax->addWidget(lblTAXAMT[i], row + 2, i * 2 + 1);
        }
        row += 3;
        if (!s.taxAmountWithTotals) {
            tax->addWidget(new QLabel(QStringLiteral("Tax Amount"), femTax), row, 0);
            lblTaxAmt = Bound_Label(femTax, QStringLiteral("lblTaxAmt"), QStringLiteral("TaxAmt"), Dec_Hint);
            tax->addWidget(lblTaxAmt, row++, 1);
        }
    };
    auto chargeRows = [&](int from, int to) {
        // Without charges the loop ends at once and neither the boxes nor TAuto are made; code
        // that touches them has to ask m_bill.charges first.
        for (int n = from; s.charges && n < to; ++n, ++row) {
            const int name = Charge_Name_Boxes[n];
            const QString place = !headerTax ? QStringLiteral("Other Charge") : n < 3 ? QStringLiteral("Before Tax") : QStringLiteral("After Tax");
            tax->addWidget(new QLabel(place, femTax), row, 0);
            tax->addWidget(Box(name, femTax, QStringLiteral("T%1Auto").arg(n + 1), QStringLiteral("INVTAX»TaxName")), row, 1);
            TAuto[n] = Bound_Label(femTax, QStringLiteral("T%1Auto").arg(n + 1), QStringLiteral("T%1Auto").arg(n + 1), Num_Hint, false);
            tax->addWidget(new QLabel(QStringLiteral("%"), femTax), row, 2);
            tax->addWidget(Box(name + 1, femTax, QStringLiteral("T%1PER").arg(n + 1), Dec_Hint), row, 3);
            tax->addWidget(new QLabel(QStringLiteral("Amt :"), femTax), row, 4);
            tax->addWidget(Box(name + 2, femTax, QStringLiteral("T%1AMT").arg(n + 1), Dec_Hint), row, 5);
        }
    };
    // Charges 1 to 3 count before the tax and 4 to 6 after it, and this arrangement puts the tax
    // rows between them as well.
    if (s.taxBetweenCharges) {
        chargeRows(0, 3);
        taxRows();
        chargeRows(3, 6);
    } else {
        taxRows();
        chargeRows(0, 6);
    }
    auto *money = new QGridLayout;
    int line = 0;
    auto total = [&](const QString &caption, const QString &name, const QString &column) {
        money->addWidget(new QLabel(caption, femTax), line, 0);
        QLabel *l = Bound_Label(femTax, name, column, Dec_Hint);
        money->addWidget(l, line++, 1);
        return l;
    };
    lblAmount = total(QStringLiteral("Amount"), QStringLiteral("lblAmount"), QStringLiteral("AMOUNT"));
    if (s.charges && headerTax) {
        lblBeforeTax = total(QStringLiteral("Before Tax"), QStringLiteral("lblBeforeTax"), QStringLiteral("BeforeTaxAmt"));
        lblTaxableAmt = total(QStringLiteral("Taxable Amount"), QStringLiteral("lblTaxableAmt"), QStringLiteral("TaxableAmt"));
    }
    // lblTaxAmt is made either here or in taxRows, depending on the one setting, so there is
    // exactly one.
    if (s.taxAmountWithTotals)
        lblTaxAmt = total(QStringLiteral("Tax Amount"), QStringLiteral("lblTaxAmt"), QStringLiteral("TaxAmt"));
    if (s.charges) {
        lblGrossAmt = total(headerTax ? QStringLiteral("Gross Amount") : QStringLiteral("Amount With GST"), QStringLiteral("lblGrossAmt"),
                            QStringLiteral("GrossAmt"));
        lblAfterTax = total(headerTax ? QStringLiteral("After Tax") : QStringLiteral("Other Charges"), QStringLiteral("lblAfterTax"),
                            QStringLiteral("AfterTaxAmt"));
    }
    lblNetAmount = total(QStringLiteral("Net Amount :"), QStringLiteral("lblNetAmount"), QStringLiteral("netamount"));
    QFont bold = lblNetAmount->font();
    bold.setBold(true);
    lblNetAmount->setFont(bold);
    // Has to wait until both counters are final: the totals stand to the right of the rows and
    // span the taller of the two columns.
    tax->addLayout(money, 0, 6, qMax(row, line), 2);
    Outer()->addWidget(femTax);
}

// ---- amounts ----------------------------------------------------------------

qint32 Charge_Id_Of(const QString &name)
{
    // Where several heads share a name the lowest id is taken, so the same name gives the same
    // head each time. A result of 0 is what Txt_Enter treats as no such head.
    return Year_Conn.scalar(QStringLiteral("select Autotrno from INVTAX where TaxName = '") + Year_Conn.escape(name.trimmed())
                            + QStringLiteral("' order by Autotrno limit 1"))
        .toInt();
}

// Gives the index, 0 to 5, of the first charge that has an amount but no ledger to post it to, or
// -1 when there is none. A charge of 0 posts nothing and may lack a head.
int Charge_Without_Ledger(const std::array<qint32, 6> &heads, const std::array<double, 6> &amounts)
{
    for (int n = 0; n < 6; ++n) {
        if (amounts[n] == 0)
            continue;
        // A missing head is caught before the query, which is then not sent for it.
        if (heads[n] <= 0
            || Year_Conn.scalar(QStringLiteral("select ifnull(Party_Autotrno,0) from INVTAX where Autotrno = ") + QString::number(heads[n]))
                    .toInt()
                <= 0)
            return n;
    }
    return -1;
}

bool Bill_Form::Charges_Refused()
{
    if (!m_bill.charges)
        return false;
    // The ids come from the TAuto labels and not from the names in the boxes, so a name typed
    // without being resolved to a head does not count.
    std::array<qint32, 6> heads{};
    for (int n = 0; n < 6; ++n)
        heads[n] = qint32(Value_Of(TAuto[n]));
    const int n = Charge_Without_Ledger(heads, Charges());
    if (n < 0)
        return false;
    const QString name = txt[Charge_Name_Boxes[n]]->text().trimmed();
    return Refuse(QStringLiteral("Charge ") + QString::number(n + 1) + (name.isEmpty() ? QString() : QStringLiteral(" (") + name + ')')
                      + QStringLiteral(" has no ledger to post its amount to. Pick the charge with F10, or set its ledger in the Tax Master."),
                  vbExclamation, QStringLiteral("Velmora"), txt[Charge_Name_Boxes[n]]);
}

std::array<double, 6> Bill_Form::Charges() const
{
    std::array<double, 6> charges{};
    for (int n = 0; n < 6; ++n)
        charges[n] = Value_Of(Charge_Name_Boxes[n] + 2);
    return charges;
}

// First step of the chain: Show_Totals and the tax without charges read this amount back from the
// label.
void Bill_Form::Show_Lines_Amount()
{
    lblAmount->setText(Money(Lines->Amount_Total()));
}

// Works from the amount and tax labels as they stand and computes no header tax itself. In a
// window without charges it does nothing, and the net amount there comes from the tax step.
void Bill_Form::Show_Totals()
{
    if (!m_bill.charges)
        return;
    const std::array<double, 6> charges = Charges();
    if (!lblTaxAuto) {
        // No class on the header: the lines' GST summed, and the six
        // charges after the lines with their GST.
        const Line_Gst_Totals lines = Sum_Line_Gst(Lines->layout(), Lines_Array);
        lblTaxAmt->setText(Money(lines.tax));
        lblTAXAMT[0]->setText(Money(lines.cgst));
        lblTAXAMT[1]->setText(Money(lines.sgst));
        lblTAXAMT[2]->setText(Money(lines.igst));
        lblGrossAmt->setText(Money(lines.net));
        const double afterLines = Round_Half_Away(charges[0] + charges[1] + charges[2] + charges[3] + charges[4] + charges[5], 2);
        lblAfterTax->setText(Money(afterLines));
        // Both figures are read back from their labels, so the net is the sum of what is shown:
        // lines with GST 1180.00 and charges of 50 and -5.50 give 44.50 and 1224.50.
        lblNetAmount->setText(Money(Value_Of(lblAfterTax) + Value_Of(lblGrossAmt)));
        return;
    }
    const Bill_Totals t = Compute_Bill_Totals(Value_Of(lblAmount), charges, Value_Of(lblTaxAmt));
    lblBeforeTax->setText(Money(t.beforeTax));
    lblTaxableAmt->setText(Money(t.taxable));
    lblGrossAmt->setText(Money(t.gross));
    lblAfterTax->setText(Money(t.afterTax));
    lblNetAmount->setText(Money(t.net));
}

// The lines' amount, the bill's tax on it and the totals that include that
// tax, in that order: a total shown from the tax before a change is wrong.
void Bill_Form::Recompute_Totals()
{
    Show_Lines_Amount();
    // This first pass sets the taxable amount the tax step reads; the second brings the new tax
    // into the gross. With no charges, 18 percent and an amount going from 1000 to 1100, the first
    // pass shows gross 1280 with the old tax of 180, then the tax becomes 198 and the second shows
    // 1298.
    Show_Totals();
    if (Value_Of(lblTaxAuto) != 0) {
        // The rates already read for this class are good enough here, which saves queries on each
        // change of a box.
        Compute_Tax(Class_Rates::Known);
        Show_Totals();
    }
}

// Without an argument the rates are read from FormMast again, even for the same class; this is the
// way taken after a class is picked or typed.
void Bill_Form::Compute_Tax() { Compute_Tax(Class_Rates::Read); }

void Bill_Form::Compute_Tax(Class_Rates rates)
{
    if (m_bill.tax == Tax_Kind::Vat)
        Compute_Vat(rates);
    else
        Compute_Gst_Split(rates);
}

// True tells the caller to read the rates now, and the class is noted as the one they belong to.
// VAT and GST share this note, which works because a window has a single tax kind.
bool Bill_Form::Rates_Needed(Class_Rates rates, qint64 classId)
{
    if (rates == Class_Rates::Known && m_ratesClass == classId)
        return false;
    m_ratesClass = classId;
    return true;
}

void Bill_Form::Compute_Vat() { Compute_Vat(Class_Rates::Read); }

void Bill_Form::Compute_Vat(Class_Rates rates)
{
    if (!lblTaxAuto)
        return;
    const qint64 classId = qint64(Value_Of(lblTaxAuto));
    if (Rates_Needed(rates, classId))
        m_vatClass = Read_Vat_Class(classId);
    // Reads the taxable amount from its label, so Show_Totals must have run since the last change
    // of the lines or charges.
    const Vat_Parts p = Compute_Vat_Parts(Value_Of(lblTaxableAmt), m_vatClass);
    txt[6]->setText(db::Sql_Number(p.taxPer));
    txt[7]->setText(Money(p.taxAmount));
    lblTaxAmt->setText(txt[7]->text());
    for (int i = 0; i < 3; ++i) {
        lblTaxPer[i]->setText(Money(p.rate[i]));
        lblTAXAMT[i]->setText(Money(p.amount[i]));
    }
    // Of the totals only the net is renewed here; the gross follows with the next Show_Totals,
    // which is why Recompute_Totals calls it once more.
    lblNetAmount->setText(Money(Net_Amount(Value_Of(lblAmount), Value_Of(lblBeforeTax), Value_Of(lblTaxAmt), Value_Of(lblAfterTax))));
}

void Bill_Form::Compute_Gst_Split() { Compute_Gst_Split(Class_Rates::Read); }

void Bill_Form::Compute_Gst_Split(Class_Rates rates)
{
    if (!lblTaxAuto)
        return; // each line carries its own GST
    const qint64 classId = qint64(Value_Of(lblTaxAuto));
    if (Rates_Needed(rates, classId))
        m_gstRates = Read_Gst_Rates(classId);
    // Without charges the GST is on the lines' amount.
    const double base = m_bill.charges ? Value_Of(lblTaxableAmt) : Value_Of(lblAmount);
    // The leading :: picks the free function of amounts.h, which the member of the same name would
    // otherwise hide.
    const Gst_Split g = ::Compute_Gst_Split(base, cbobilltype->currentText(), m_gstRates);
    txt[6]->setText(Money(g.taxPer));
    txt[7]->setText(Money(g.taxAmount));
    lblTaxAmt->setText(txt[7]->text());
    lblTaxPer[0]->setText(Money(g.cgstPer));
    lblTAXAMT[0]->setText(Money(g.cgst));
    lblTaxPer[1]->setText(Money(g.sgstPer));
    lblTAXAMT[1]->setText(Money(g.sgst));
    lblTaxPer[2]->setText(Money(g.igstPer));
    lblTAXAMT[2]->setText(Money(g.igst));
    lblNetAmount->setText(Money(Net_Amount(Value_Of(lblAmount), Value_Of(lblBeforeTax), Value_Of(lblTaxAmt), Value_Of(lblAfterTax))));
}

// ---- header boxes -----------------------------------------------------------

void Bill_Form::Txt_Changed(int index)
{
    // Outside an entry the boxes are filled from a stored bill, and its figures must not be worked
    // out anew from here.
    if (!m_bill.changeRecomputes || !In_Entry())
        return;
    // Any change but the tax step's own (a charge before tax above all, a
    // discount, the rate class) moves the taxable amount, and the GST or
    // VAT on it with it, as the save will work them out.
    if (m_bill.tax != Tax_Kind::Gst_Per_Line && index != 6 && index != 7) {
        Recompute_Totals();
        return;
    }
    // Box 13 gets this far only where the lines carry their own GST; in other windows
    // Recompute_Totals has already shown the lines' amount.
    if (index == 13)
        Show_Lines_Amount();
    Show_Totals();
}

void Bill_Form::Txt_F10(int index)
{
    // An index that is not a charge name box comes out as 6, one past the last charge.
    const int charge = int(std::find(Charge_Name_Boxes.begin(), Charge_Name_Boxes.end(), index) - Charge_Name_Boxes.begin());
    // Handled here are box 5 with a class on the header, box 33, and the charge names where the
    // window has charges; the rest goes to the base class.
    if ((index != 5 || !lblTaxAuto) && index != 33 && (charge >= 6 || !m_bill.charges)) {
        Document_Window::Txt_F10(index);
        return;
    }
    if (index == 5) {
        Rate_Class_Pick(QString());
        return;
    }
    // Override cursors are stacked, so each one set needs the restore at the end; a return added
    // in between would have to restore it too.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (index == 33) {
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno,name From ItemGrp"), .conn = QStringLiteral("Conn"),
                          .heading = QStringLiteral("        W O O D   H E L P      "), .searchCol = 1,
                          .field1 = QStringLiteral("Name")});
        if (!Help_Value1.isEmpty())
            txt[33]->setText(Help_Value1);
    } else {
        Show_Single_Pick({.sql = QStringLiteral("SELECT Autotrno, TaxName as `Tax Name`,Autotrno From INVTAX"),
                          .conn = QStringLiteral("MainConn"), .heading = QStringLiteral("    Tax Master Help     "), .searchCol = 1,
                          .field1 = QStringLiteral("Autotrno"), .field3 = QStringLiteral("Tax Name")});
        // An empty value means nothing was picked, and the charge keeps its head and name.
        if (!Help_Value1.isEmpty()) {
            TAuto[charge]->setText(QString::number(qint64(Number_Of(Help_Value1))));
            txt[index]->setText(Help_Value3);
        }
    }
    QApplication::restoreOverrideCursor();
}

// Lets the user pick a class, with the typed text as the first search. A pick fills the id, name
// and percent and computes the tax; leaving without one changes nothing.
void Bill_Form::Rate_Class_Pick(const QString &typed)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Searched by code, and by name where no code holds what is typed.
    Show_Single_Pick({.sql = m_bill.rateClassSql, .conn = QStringLiteral("MainConn"), .heading = m_bill.rateClassHeading,
                      .searchCol = 1, .field1 = QStringLiteral("Autotrno"), .field2 = QStringLiteral("Name"),
                      .field3 = m_bill.rateClassPercent, .searchAlso = 2, .searchText = typed});
    if (!Help_Value1.isEmpty()) {
        // The id has to be in place before Compute_Tax, which reads the class from this label.
        lblTaxAuto->setText(QString::number(qint64(Number_Of(Help_Value1))));
        txt[5]->setText(Help_Value2);
        txt[6]->setText(Help_Value3);
        Compute_Tax();
    }
    QApplication::restoreOverrideCursor();
}

// Enter in a header box: checks or resolves what was typed and moves on only if that worked,
// otherwise the focus stays or a lookup opens.
void Bill_Form::Txt_Enter(int index)
{
    QLineEdit *box = txt.value(index);
    if (!box)
        return;
    const QString code = box->text().trimmed();
    if (index == 0) {
        if (code.isEmpty()) {
            Msg_Box(m_bill.billNoEmpty, m_bill.billNoStyle, QString());
            box->selectAll();
            box->setFocus();
        } else if (code.size() > m_bill.longestBillNo) {
            Msg_Box(m_bill.billNoTooLong, m_bill.billNoStyle, QString());
            box->setFocus();
        } else {
            Focus_Next(box);
        }
        return;
    }
    const int charge = int(std::find(Charge_Name_Boxes.begin(), Charge_Name_Boxes.end(), index) - Charge_Name_Boxes.begin());
    if (m_bill.charges && charge < 6) {
        // A typed name takes its head at once, as a typed code does; one that
        // names no head opens the lookup, and the box is left only with a
        // head that matches what it shows.
        if (code.isEmpty()) {
            // An emptied name drops its head. If the charge still has an amount, Charges_Refused
            // will stop the save.
            TAuto[charge]->setText(QStringLiteral("0"));
            Focus_Next(box);
            return;
        }
        const qint32 id = Charge_Id_Of(code);
        if (id != 0) {
            TAuto[charge]->setText(QString::number(id));
            // The box takes the name as INVTAX holds it, so that what is shown and the stored head
            // agree.
            box->setText(Year_Conn.scalar(QStringLiteral("select TaxName from INVTAX where Autotrno = ") + QString::number(id)).toString());
            Focus_Next(box);
            return;
        }
        // Cleared before the lookup, so that leaving it without a pick shows as 0 below and not as
        // the head of the earlier name.
        TAuto[charge]->setText(QStringLiteral("0"));
        Txt_F10(index);
        if (Value_Of(TAuto[charge]) > 0)
            Focus_Next(box);
        else
            box->selectAll();
        return;
    }
    if (index != 5) {
        Document_Window::Txt_Enter(index);
        return;
    }
    if (!lblTaxAuto) {
        Focus_Next(box); // the place of supply where the lines carry their own GST
        return;
    }
    if (code.isEmpty()) {
        Txt_F10(5);
        return;
    }
    if (Document().trimsCodes)
        box->setText(code);
    // The box shows the class's name; a clerk types a GST class's name or its code.
    QString id = Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Name"), code, QStringLiteral("Autotrno"));
    // The name is tried first and the code only if no class has that name; a VAT class is found by
    // name alone.
    if (Number_Of(id) == 0 && m_bill.tax == Tax_Kind::Gst) {
        id = Get_Field_Value(QStringLiteral("FormMast"), Year_Conn, QStringLiteral("Code"), code, QStringLiteral("Autotrno"));
        if (Number_Of(id) != 0)
            box->setText(Form_Field(id, QStringLiteral("Name")));
    }
    lblTaxAuto->setText(id);
    // For an unknown class the lookup opens with the typed text, and the focus does not move on
    // from here. A pick replaces the id just stored.
    if (Number_Of(id) == 0) {
        Rate_Class_Pick(code);
        return;
    }
    txt[6]->setText(Form_Field(id, m_bill.rateColumn));
    Compute_Tax();
    Focus_Next(box);
}

// Called on leaving a box; false is the answer for a bill number that cannot stand.
bool Bill_Form::Txt_Validate(int index)
{
    // Comes first because the percent cases below take their base from these labels.
    Show_Lines_Amount();
    Show_Totals();
    QLineEdit *box = txt.value(index);
    if (!box)
        return true;
    const QString code = box->text().trimmed();
    switch (index) {
    case 0:
        if (m_bill.billNoEmptyOnLeave.isEmpty())
            return true; // the window checks its bill number on Enter only
        if (code.isEmpty()) {
            Msg_Box(m_bill.billNoEmptyOnLeave, vbOKOnly, QString());
            return false;
        }
        if (code.size() > m_bill.longestBillNo) {
            Msg_Box(m_bill.billNoTooLong, vbOKOnly, QString());
            return false;
        }
        return true;
    case 13: case 16: case 19: case 22: case 25: case 28: {
        const double percent = Number_Of(box->text());
        // A percent of 0 leaves the amount box alone, so an amount typed without a percent is
        // kept.
        if (m_bill.charges && percent != 0) {
            // Boxes 13, 16 and 19 are the percents of charges 1 to 3, taken on the lines' amount;
            // 22, 25 and 28 are taken on the gross. With lines of 1000, 2.5 in box 13 puts 25.00
            // in box 14; with a gross of 1180, 1 in box 22 puts 11.80 in box 23.
            const double base = index <= 19 ? Value_Of(lblAmount) : Value_Of(lblGrossAmt);
            txt[index + 1]->setText(Money(Charge_From_Percent(base, percent)));
        }
        return true;
    }
    default:
        return Document_Window::Txt_Validate(index);
    }
}

void Bill_Form::Account_Known(const QString &id)
{
    if (!m_bill.accountBringsTaxClass)
        return;
    const QString taxClass = Ledger_Field(id, QStringLiteral("TaxAuto"));
    // A ledger without a tax class sets the id to 0, which keeps Recompute_Totals from running the
    // tax step.
    lblTaxAuto->setText(taxClass.isEmpty() ? QStringLiteral("0") : taxClass);
    txt[5]->setText(Form_Field(taxClass, QStringLiteral("Name")));
    txt[6]->setText(Form_Field(taxClass, QStringLiteral("Tot_Per")));
}

bool Bill_Form::Party_Left(const QString &id)
{
    // The same party's bill number once: the number box is emptied for another.
    const std::optional<QString> taken = Duplicate_Bill_No(Document().table, txt[0]->text(), qint64(Number_Of(id)), Record_Id);
    // A number already taken changes the box and the focus, not the answer: the method returns
    // true in both cases.
    if (taken) {
        Msg_Box(QStringLiteral("Bill No ") + *taken + QStringLiteral(" Already Exists..."), vbCritical, QString());
        txt[0]->setReadOnly(false);
        txt[0]->clear();
        txt[0]->setFocus();
    }
    return true;
}

// ---- the bill's steps -------------------------------------------------------

void Bill_Form::Record_Loaded(qint32 id, bool)
{
    // The lines come first, since both sums are made from them. The tax step is not run, so
    // opening a bill does not rework its tax.
    Lines->Load(id);
    Show_Lines_Amount();
    Show_Totals();
}

void Bill_Form::Browse_Ended()
{
    Enable_402(false);
}

void Bill_Form::Entry_Closed()
{
    Lines->Removed_Ids.clear();
    Enable_402(false);
}

void Bill_Form::Edit_Started()
{
    // Cleared when an edit starts as well as when an entry closes, so that line ids removed in one
    // entry are not carried into the next.
    Lines->Removed_Ids.clear();
    Enable_402(true);
}

void Bill_Form::Store_With_Header(qint32 id)
{
    // The key is set first, then the lines are saved, then Post_Saved runs. A failed save of the
    // lines throws, so that nothing is posted for a bill whose lines were not stored.
    Set_Bill_Key(m_bill.keyLetter, Document().table, QStringLiteral("ACAutotrno"), id, Year_Conn);
    if (!Lines->Save(id, Year_Conn).ok())
        throw db::DbError(db::ErrorKind::Other, 0, Save_Failed_Message());
    Post_Saved(id);
}

// Looks for a figure that Figure_Fits rejects among the labels of the tax frame, the total
// quantity and the lines. One message covers them all, and true stops the save.
bool Bill_Form::Computed_Figure_Refused()
{
    bool fits = true;
    if (femTax)
        for (const QLabel *label : femTax->findChildren<QLabel *>())
            fits = fits && Figure_Fits(Value_Of(label));
    if (TotQty)
        fits = fits && Figure_Fits(Value_Of(TotQty));
    if (Lines) {
        const Line_Layout &l = Lines->layout();
        // Stops at the first row with a figure that does not fit. A column index outside the array
        // is skipped, as a layout need not have all four columns.
        for (int row = 0; fits && row < Lines_Array.rowCount(); ++row)
            for (const int column : {l.quantity, l.cft, l.rate, l.amount})
                if (column >= 0 && column < Lines_Array.columnCount())
                {
                    const QVariant v = Lines_Array.value(row, column);
                    // A text cell counts by the number it begins with, as in the sums; other types
                    // are converted directly, which avoids a detour through text.
                    fits = fits && Figure_Fits(v.typeId() == QMetaType::QString ? Leading_Number(v.toString()) : v.toDouble());
                }
    }
    if (fits)
        return false;
    Msg_Box(Figure_Too_Large, vbInformation);
    return true;
}

bool Bill_Form::Refuse_Line(const Line_Refusal &refusal)
{
    // A negative row stands for no refusal.
    if (refusal.row < 0)
        return false;
    Msg_Box(refusal.message, vbInformation, Title());
    // A disabled grid cannot take the focus, so it is enabled before the cursor is put on the
    // refused cell.
    TDB1->setEnabled(true);
    TDB1->setCurrentCell(refusal.row, refusal.column);
    TDB1->setFocus();
    return true;
}

// Returns true in every case, so a check can show its message, move the focus and refuse in one
// return statement. The focus widget must not be null.
bool Bill_Form::Refuse(const QString &prompt, int style, const QString &title, QWidget *focus)
{
    Msg_Box(prompt, style, title);
    focus->setFocus();
    return true;
}

// ---- the Form 402 frame -----------------------------------------------------

void Bill_Form::Enable_402(bool on)
{
    // The button may be absent in a window without the frame, and the entry steps call this in any
    // case.
    if (cmd402)
        cmd402->setEnabled(on);
}

void Bill_Form::cmd402_Click()
{
    // Without the frame there is nothing to open, and its button and boxes are not touched.
    if (!Frame402)
        return;
    Frame402->show();
    btnClose->setEnabled(true);
    txt[m_bill.first402Box]->setFocus();
}

void Bill_Form::btnClose_Click()
{
    if (Frame402)
        Frame402->hide();
    CmdSave->setFocus();
}
