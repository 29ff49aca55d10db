/*
 * Composes statement text only; running it is left to the caller. The selection functions look
 * their table up in one constant list and return an empty string for a kind not in it, while the
 * picker functions take Master for every kind but CATEGORY. Marking appends to branchstr and does
 * not look whether the marker is already there, so the matching strip belongs before a new round
 * of marks.
 */
#include "lookup/marker.h"

#include "lookup/lookupsearch.h"
#include "platform/db.h"
#include "platform/numbox.h"

namespace {
QString Lit(const QString &text) { return db::Escape_Text(text); }
// For keys compared without quotes: escaping guards only quoted text, so the id is reduced to a
// number instead.
QString Bare_Number(const QString &id) { return db::Sql_Number(Leading_Number(id)); }
} // namespace

QString Marker_Like(const QString &marker)
{
    // The order matters: the server undoes the string literal first and reads the LIKE pattern
    // second, so the pattern escapes must go on first.
    return db::Escape_Text(Like_Escape(marker));
}

namespace {
// The named modes' tables, spelt as each statement spells them.
struct Mode_Tables {
    const char *kind;
    const char *stripped; // where the marker is stripped from
    const char *marked;   // where a ticked row is marked
    bool quotedKey;       // the group and ledger rows are marked by the quoted key
};
constexpr Mode_Tables Named_Modes[] = {
    {"CATEGORY", "CATEGORY", "Category", true},
    {"MASTER", "mASTER", "mASTER", true},
    {"ItemMaster", "itemmaster", "ItemMaster", false},
    {"ItemHelp", "ItemMaster", "ItemMaster", false},
    {"PartyHelp", "Master", "Master", false},
    {"VatHelp", "FormMast", "FormMast", false},
    // The accounts a register's bills are booked to; the list is the caller's.
    {"AccountHelp", "Master", "Master", false},
};

const Mode_Tables *Mode_Of(const QString &helpKind)
{
    // The comparison is case-sensitive: "MASTER" finds its entry, "Master" finds none.
    for (const Mode_Tables &mode : Named_Modes)
        if (helpKind == QLatin1String(mode.kind))
            return &mode;
    return nullptr;
}
} // namespace

bool Is_Selection_Mode(const QString &helpKind)
{
    return Mode_Of(helpKind) != nullptr;
}

QString Selection_Strip_Sql(const QString &helpKind, const QString &marker)
{
    const Mode_Tables *mode = Mode_Of(helpKind);
    if (!mode)
        return {};
    const QString gap = helpKind == QLatin1String("MASTER") ? QStringLiteral("  ") : QStringLiteral(" ");
    // Rows with a null branchstr fail the LIKE and stay null. A stripped row may end as ''
    // instead, which later marking treats as not null: rpad('', 1, 'C') gives 'C'.
    return "Update " + QLatin1String(mode->stripped) + " set branchstr = replace (branchstr,'" + Lit(marker) + "','')" + gap
        + "where branchstr like '%" + Marker_Like(marker) + "%'";
}

QString Selection_Mark_Sql(const QString &helpKind, const QString &marker, const QString &id)
{
    const Mode_Tables *mode = Mode_Of(helpKind);
    if (!mode)
        return {};
    const QString m = Lit(marker), table = QLatin1String(mode->marked);
    // rpad to one character more than the present length appends just the first character of the
    // pad: 'AB' with marker 'C' becomes 'ABC', and the blank in 'C ' is cut off. The marker must
    // therefore be one character long. A null column takes the marker itself, as rpad of null
    // would stay null.
    if (mode->quotedKey)
        return "Update " + table + " set branchstr = if(( branchstr) is not null, rpad(branchstr,char_length(branchstr)+1,'" + m
            + " ') ,'" + m + "') where  AutoTrNo ='" + Lit(id) + "'";
    return "Update " + table + " set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'" + m
        + "') ,'" + m + "') where Autotrno = " + Bare_Number(id);
}

QString Picker_Strip_Sql(const QString &helpKind, const QString &marker)
{
    const QString table = helpKind == QLatin1String("CATEGORY") ? QStringLiteral("category") : QStringLiteral("Master");
    return "Update " + table + " set branchstr = replace (branchstr,'" + Lit(marker) + "','') where branchstr like \"%"
        + Marker_Like(marker) + "%\"";
}

QString Picker_Mark_Sql(const QString &helpKind, const QString &marker, const QString &key)
{
    if (helpKind == QLatin1String("CATEGORY"))
        return Selection_Mark_Sql(helpKind, marker, key);
    const QString m = Lit(marker);
    return "Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'" + m
        + " ') ,'" + m + "')where autotrno='" + Lit(key) + "'";
}

QString Strip_All_Sql(const QString &table, const QString &marker, const QString &andWhere)
{
    // The extra condition is joined without brackets, so one that contains OR must bring its own.
    return "Update " + table + " set branchstr = replace (branchstr,'" + Lit(marker) + "','') where branchstr like \"%"
        + Marker_Like(marker) + "%\"" + (andWhere.isEmpty() ? QString() : " AND " + andWhere);
}

QString Mark_All_Sql(const QString &table, const QString &marker, const QString &where)
{
    const QString m = Lit(marker);
    // With an empty condition the whole table is marked.
    return "Update " + table + " set branchstr = if(( branchstr) is not null ,rpad(branchstr,char_length(branchstr)+1,'" + m
        + " ') ,'" + m + "')" + (where.isEmpty() ? QString() : " where " + where);
}

QString Marked_Ids_Sql(const QString &table, const QString &marker)
{
    // BINARY makes the search exact to the byte, so marker 'A' does not find 'a'. A null branchstr
    // counts as position 0, not marked.
    return "select Autotrno from " + table + " where IFNULL(LOCATE(BINARY '" + Lit(marker) + "', branchstr), 0) > 0";
}
