#include "schema/unitmeasures.h"

#include <QStringList>

#include <utility>

namespace {

// The spellings firms give the units of each measure, as Spelling() leaves
// them. A volume is a cubic prefix before a length, or a length with a 3
// after it; "CM" (centimetre) is no cubic metre.
QStringList With_Cubic_Prefixes(const QStringList &lengths)
{
    QStringList out;
    for (const char *prefix : {"C", "CB", "CU", "CUB", "CUBIC"})
        for (const QString &length : lengths)
            out << QLatin1String(prefix) + length;
    return out;
}

// A sawmill heads its log book's volumes "Log CFT" or "Log CMT": the log is
// what is measured, the cubic foot or metre the measure.
QStringList With_Log_Prefixes(const QStringList &volumes)
{
    QStringList out = volumes;
    for (const char *prefix : {"LOG", "LOGS"})
        for (const QString &volume : volumes)
            out << QLatin1String(prefix) + volume;
    return out;
}

// The Hindi spellings: "ghan" (cubic) before the length, written apart or
// together (the blank is compared without), and the English words and
// letters written in Devanagari. Each in its decomposed form, as Spelling
// compares them.
QStringList Hindi(std::initializer_list<const char *> utf8)
{
    QStringList out;
    for (const char *s : utf8)
        out << QString::fromUtf8(s).normalized(QString::NormalizationForm_D);
    return out;
}

const QStringList &Cubic_Foot_Spellings()
{
    static const QStringList names = [] {
        QStringList out = With_Cubic_Prefixes(
            {QStringLiteral("F"), QStringLiteral("FT"), QStringLiteral("FTS"), QStringLiteral("FEET"), QStringLiteral("FOOT")});
        out << QStringLiteral("FT3") << QStringLiteral("FEET3") << QStringLiteral("FOOT3");
        out = With_Log_Prefixes(out);
        out << Hindi({"घनफुट", "घनफ़ुट", "घनफीट", "घनफ़ीट", "घनफिट", "घनफ़िट", "घनफूट", "घनफ़ूट", "क्यूबिकफीट",
                      "क्यूबिकफ़ीट", "क्यूबिकफुट", "क्यूबिकफ़ुट", "सीएफटी", "सीएफ़टी", "सीएफ", "सीएफ़"});
        return out;
    }();
    return names;
}

const QStringList &Cubic_Metre_Spellings()
{
    static const QStringList names = [] {
        QStringList out = With_Cubic_Prefixes({QStringLiteral("M"), QStringLiteral("MT"), QStringLiteral("MTS"), QStringLiteral("MTR"),
                                                QStringLiteral("MTRS"), QStringLiteral("METRE"), QStringLiteral("METRES"),
                                                QStringLiteral("METER"), QStringLiteral("METERS")});
        // Centimetres, as "CM", "CMS" and "CMTS" spell them, are a length.
        out.removeAll(QStringLiteral("CM"));
        out.removeAll(QStringLiteral("CMTS"));
        out << QStringLiteral("M3") << QStringLiteral("MT3") << QStringLiteral("MTR3") << QStringLiteral("METRE3") << QStringLiteral("METER3");
        out = With_Log_Prefixes(out);
        out << Hindi({"घनमीटर", "घनमिटर", "घनमीटर्स", "घनमी", "घनमि", "क्यूबिकमीटर", "क्यूबिकमिटर", "सीएमटी", "सीबीएम"});
        return out;
    }();
    return names;
}

// "नग" is the word Indian bills write for a count of pieces, with its
// nukta ("नग़") or without.
const QStringList &Piece_Spellings()
{
    static const QStringList names = QStringList{QStringLiteral("PCS"),  QStringLiteral("PC"), QStringLiteral("PIECE"),  QStringLiteral("PIECES"),
                                                 QStringLiteral("NOS"),  QStringLiteral("NO"), QStringLiteral("NUMBER"), QStringLiteral("NUMBERS")}
        + Hindi({"नग", "नग़"});
    return names;
}

// The measures a spelling can propose, in the order they are tried.
struct Spelt {
    Unit_Measure measure;
    const QStringList &(*names)();
};
const Spelt Spelt_Measures[] = {
    {Unit_Measure::Cubic_Feet, Cubic_Foot_Spellings},
    {Unit_Measure::Cubic_Metres, Cubic_Metre_Spellings},
    {Unit_Measure::Pieces, Piece_Spellings},
};

// The characters a spelling is compared without.
const char *const Ignored_Characters[] = {".", " ", "-", "_", "/"};

// A letter with a nukta ("फ़") is one character or two as it was typed:
// each is compared in its decomposed form.
QString Spelling(const QString &text)
{
    QString out = text.normalized(QString::NormalizationForm_D).toUpper();
    for (const char *c : Ignored_Characters)
        out.remove(QLatin1String(c));
    out.replace(QChar(0x00B3), QLatin1Char('3'));
    return out;
}

QString Spelling_Sql(const QString &expression)
{
    QString out = QStringLiteral("ifnull(") + expression + QStringLiteral(",'')");
    for (const char *c : Ignored_Characters)
        out = QStringLiteral("replace(") + out + QStringLiteral(",'") + QLatin1String(c) + QStringLiteral("','')");
    return QStringLiteral("upper(replace(") + out + QStringLiteral(",'") + QChar(0x00B3) + QStringLiteral("','3'))");
}

std::optional<Unit_Measure> Spelt_Measure(const QString &text)
{
    const QString spelling = Spelling(text);
    for (const Spelt &s : Spelt_Measures)
        if (s.names().contains(spelling))
            return s.measure;
    return std::nullopt;
}

// The letter a clerk types for each measure.
struct Measure_Letter {
    char letter;
    Unit_Measure measure;
};
const Measure_Letter Measure_Letters[] = {
    {'F', Unit_Measure::Cubic_Feet},
    {'M', Unit_Measure::Cubic_Metres},
    {'P', Unit_Measure::Pieces},
    {'K', Unit_Measure::Keyed},
};

// Every way a decomposed spelling can be typed with its nukta letters:
// each letter and its nukta (U+093C) as they are, or as the one character
// U+0958..U+095F that stands for them. Composition leaves those characters
// out (the decomposed pair is the text's composed form too), so they are
// put in here.
QStringList Nukta_Forms(const QString &decomposed)
{
    QStringList forms{QString()};
    for (int i = 0; i < decomposed.size(); ++i) {
        QChar single;
        if (i + 1 < decomposed.size() && decomposed.at(i + 1) == QChar(0x093C))
            for (char16_t c = 0x0958; c <= 0x095F; ++c)
                if (QString(QChar(c)).normalized(QString::NormalizationForm_D) == decomposed.mid(i, 2))
                    single = QChar(c);
        QStringList next;
        for (const QString &form : std::as_const(forms)) {
            if (!single.isNull())
                next << form + single << form + decomposed.mid(i, 2);
            else
                next << form + decomposed.at(i);
        }
        forms = next;
        if (!single.isNull())
            ++i;
    }
    return forms;
}

// The server compares texts as they are stored: a spelling is listed in
// its composed and its decomposed form, with its nukta letters either way.
QString Quoted_List(const QStringList &names)
{
    QStringList forms;
    for (const QString &name : names)
        for (const QString &form : QStringList{name, name.normalized(QString::NormalizationForm_C)}
                 + Nukta_Forms(name.normalized(QString::NormalizationForm_D)))
            if (!forms.contains(form))
                forms << form;
    return QLatin1Char('\'') + forms.join(QStringLiteral("','")) + QLatin1Char('\'');
}

} // namespace

const QVector<Unit_Measure> &All_Unit_Measures()
{
    static const QVector<Unit_Measure> all = {Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Unit_Measure::Pieces,
                                              Unit_Measure::Keyed};
    return all;
}

QString Measure_Code(Unit_Measure measure)
{
    switch (measure) {
    case Unit_Measure::Cubic_Feet: return QStringLiteral("CFT");
    case Unit_Measure::Cubic_Metres: return QStringLiteral("CMT");
    case Unit_Measure::Pieces: return QStringLiteral("PIECES");
    case Unit_Measure::Keyed: break;
    }
    return QStringLiteral("KEYED");
}

Unit_Measure Measure_Of_Code(const QString &stored)
{
    for (Unit_Measure m : All_Unit_Measures())
        if (Measure_Code(m).compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return m;
    return Unit_Measure::Keyed;
}

bool Is_Volume(Unit_Measure measure)
{
    return measure == Unit_Measure::Cubic_Feet || measure == Unit_Measure::Cubic_Metres;
}

QString Cubic_Feet_Per_Cubic_Metre_Text()
{
    return QString::number(Cubic_Feet_Per_Cubic_Metre, 'g', 15);
}

QString Measure_Name(Unit_Measure measure)
{
    switch (measure) {
    case Unit_Measure::Cubic_Feet: return QStringLiteral("Cubic Feet");
    case Unit_Measure::Cubic_Metres: return QStringLiteral("Cubic Metres");
    case Unit_Measure::Pieces: return QStringLiteral("Pieces");
    case Unit_Measure::Keyed: break;
    }
    return QStringLiteral("As Keyed");
}

Unit_Measure Proposed_Measure(const QString &code, const QString &name)
{
    if (const auto byCode = Spelt_Measure(code))
        return *byCode;
    return Spelt_Measure(name).value_or(Unit_Measure::Keyed);
}

QString Proposed_Measure_Sql(const QString &code, const QString &name)
{
    QString sql = QStringLiteral("case");
    for (const QString &spelt : {Spelling_Sql(code), Spelling_Sql(name)})
        for (const Spelt &s : Spelt_Measures)
            sql += QStringLiteral(" when ") + spelt + QStringLiteral(" in (") + Quoted_List(s.names()) + QStringLiteral(") then '")
                + Measure_Code(s.measure) + QLatin1Char('\'');
    return sql + QStringLiteral(" else '") + Measure_Code(Unit_Measure::Keyed) + QStringLiteral("' end");
}

std::optional<Unit_Measure> Typed_Measure(const QString &typed)
{
    const QString text = typed.simplified();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 1)
        for (const Measure_Letter &l : Measure_Letters)
            if (text.at(0).toUpper() == QLatin1Char(l.letter))
                return l.measure;
    std::optional<Unit_Measure> named;
    int naming = 0;
    for (Unit_Measure m : All_Unit_Measures()) {
        if (Measure_Code(m).compare(text, Qt::CaseInsensitive) == 0 || Measure_Name(m).compare(text, Qt::CaseInsensitive) == 0)
            return m;
        if (text.size() >= 2 && Measure_Name(m).startsWith(text, Qt::CaseInsensitive)) {
            named = m;
            ++naming;
        }
    }
    if (naming == 1)
        return named;
    return Spelt_Measure(text);
}

QString Typed_Measure_Refusal(const QString &typed)
{
    QStringList choices;
    for (const Measure_Letter &l : Measure_Letters)
        choices << QLatin1Char(l.letter) + QStringLiteral(" for ") + Measure_Name(l.measure);
    const QString last = choices.takeLast();
    return QLatin1Char('"') + typed.simplified() + QStringLiteral("\" is no measure. Please type ") + choices.join(QStringLiteral(", "))
        + QStringLiteral(" or ") + last + QLatin1Char('.');
}

QString Unit_Measures_Sql(const QString &alias, Unit_Measure measure)
{
    return QStringLiteral("(ifnull(") + alias + QStringLiteral(".Measure,'')='") + Measure_Code(measure) + QStringLiteral("')");
}

namespace {

// Whether a unit's spelling names the volume other than the one it measures.
bool Names_Other_Volume(const QString &written, Unit_Measure measure)
{
    if (!Is_Volume(measure))
        return false;
    const std::optional<Unit_Measure> spelt = Spelt_Measure(written);
    return spelt && Is_Volume(*spelt) && *spelt != measure;
}

Unit_Measure Other_Volume(Unit_Measure volume)
{
    return volume == Unit_Measure::Cubic_Feet ? Unit_Measure::Cubic_Metres : Unit_Measure::Cubic_Feet;
}

} // namespace

QString Printed_Unit_Name(const QString &written, Unit_Measure measure)
{
    return Names_Other_Volume(written, measure) ? Measure_Code(measure) : written;
}

QString Printed_Unit_Name_Sql(const QString &written, const QString &measure)
{
    const QString spelt = Spelling_Sql(written);
    QString sql = QStringLiteral("(case");
    for (const Spelt &s : Spelt_Measures) {
        if (!Is_Volume(s.measure))
            continue;
        const QString code = Measure_Code(Other_Volume(s.measure));
        sql += QStringLiteral(" when ") + measure + QStringLiteral("='") + code + QStringLiteral("' and ") + spelt + QStringLiteral(" in (")
            + Quoted_List(s.names()) + QStringLiteral(") then '") + code + QLatin1Char('\'');
    }
    return sql + QStringLiteral(" else ") + written + QStringLiteral(" end)");
}

QString Unit_Naming_Note(const QString &code, const QString &name, Unit_Measure to)
{
    const QString unitCode = code.trimmed(), unitName = name.trimmed();
    const bool byCode = Names_Other_Volume(unitCode, to);
    const bool byName = Names_Other_Volume(unitName, to) && unitName.compare(unitCode, Qt::CaseInsensitive) != 0;
    if (!byCode && !byName)
        return QString();
    const QString says = byCode && byName ? QStringLiteral("Its code \"%1\" and its name \"%2\"").arg(unitCode, unitName)
                         : byCode         ? QStringLiteral("Its code \"%1\"").arg(unitCode)
                                          : QStringLiteral("Its name \"%1\"").arg(unitName);
    return says + QStringLiteral(" will then say %1 where the unit measures %2: every print, register and workbook will name its "
                                 "figures \"%3\", the measure they are in.")
                      .arg(Measure_Name(Other_Volume(to)).toLower(), Measure_Name(to).toLower(), Measure_Code(to));
}
