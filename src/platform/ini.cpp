#include "platform/ini.h"

#include <QRegularExpression>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

namespace {

// The file's lines; false when it exists but cannot be read or is too large.
bool Read_Lines(const QString &file, QStringList &lines)
{
    lines.clear();
    QFile f(file);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Read no more than the limit, also from a file that does not tell its size.
    QByteArray bytes = f.read(Ini_Max_Size + 1);
    if (bytes.size() > Ini_Max_Size || f.error() != QFileDevice::NoError)
        return false;
    QString all = QString::fromUtf8(bytes);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines = all.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

QStringList Read_Lines(const QString &file)
{
    QStringList lines;
    Read_Lines(file, lines);
    return lines;
}

bool Is_Section(const QString &line, QString *name = nullptr)
{
    QString t = line.trimmed();
    if (!t.startsWith('[') || !t.contains(']'))
        return false;
    if (name)
        *name = t.mid(1, t.indexOf(']') - 1).trimmed();
    return true;
}

// Answers the key of a "key=value" line, or "" for comments and other lines.
QString Key_Of(const QString &line, QString *value = nullptr)
{
    QString t = line.trimmed();
    if (t.startsWith(';') || t.startsWith('#'))
        return {};
    int eq = t.indexOf('=');
    if (eq <= 0)
        return {};
    if (value)
        *value = t.mid(eq + 1);
    return t.left(eq).trimmed();
}

} // namespace

QString Ini_File_Problem(const QString &file)
{
    const QString name = QStringLiteral("The settings file ") + QDir::toNativeSeparators(file);
    QFileInfo info(file);
    if (!info.exists())
        return name + QStringLiteral(" was not found.");
    if (info.isDir())
        return name + QStringLiteral(" cannot be read: it is a folder.");
    if (info.size() > Ini_Max_Size)
        return name + QStringLiteral(" is too large (%1 bytes) to be a settings file.").arg(info.size());
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return name + QStringLiteral(" cannot be read: ") + f.errorString();
    if (f.read(Ini_Max_Size + 1).size() > Ini_Max_Size)
        return name + QStringLiteral(" is too large to be a settings file.");
    if (f.error() != QFileDevice::NoError)
        return name + QStringLiteral(" cannot be read: ") + f.errorString();
    return {};
}

QString Ini_Section_Problem(const QString &file, const QString &section)
{
    const QString name = QStringLiteral("The settings file ") + QDir::toNativeSeparators(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Ini_File_Problem(file);
    const QByteArray bytes = f.read(Ini_Max_Size + 1);
    if (bytes.trimmed().isEmpty())
        return name + QStringLiteral(" is empty.");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    for (const QString &line : text.split('\n')) {
        QString found;
        if (Is_Section(line, &found) && found.compare(section, Qt::CaseInsensitive) == 0)
            return {};
    }
    // A file with its section may hold a value in an older encoding; one
    // without is told for what it most likely is.
    if (utf8.hasError() || bytes.contains('\0'))
        return name + QStringLiteral(" holds bytes that are no text: it is no settings file (it has no section [%1]).")
            .arg(section);
    return name + QStringLiteral(" has no section [%1].").arg(section);
}

namespace {

// The key's line in the section: true with its raw value when it is there.
bool Find_Ini_Key(const QString &file, const QString &section, const QString &key, QString *value)
{
    bool inSection = false;
    for (const QString &line : Read_Lines(file)) {
        QString name;
        if (Is_Section(line, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        if (Key_Of(line, value).compare(key, Qt::CaseInsensitive) == 0 && !Key_Of(line).isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString Read_Ini(const QString &file, const QString &section, const QString &key)
{
    QString value;
    return Find_Ini_Key(file, section, key, &value) ? value.trimmed() : QString();
}

namespace {

// Longer values are shown by their start; a server's name or a path of a
// normal length is shown whole.
constexpr qsizetype Shown_Whole_Up_To = 256;
constexpr qsizetype Shown_Start = 64;

// The start of a long value, never half a character.
QString Start_Of(const QString &value)
{
    const qsizetype cut = value.at(Shown_Start - 1).isHighSurrogate() ? Shown_Start - 1 : Shown_Start;
    return value.left(cut);
}

// "U+001B": a character by its code.
QString Character_Code(char32_t c)
{
    return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString Quoted_Value(const QString &value)
{
    if (value.size() <= Shown_Whole_Up_To)
        return QLatin1Char('"') + value + QLatin1Char('"');
    return QStringLiteral("\"%1...\" (%2 characters)").arg(Start_Of(value), QString::number(value.size()));
}

QString Shown_Value(const QString &value)
{
    if (value.size() <= Shown_Whole_Up_To)
        return value;
    return QStringLiteral("%1... (%2 characters)").arg(Start_Of(value), QString::number(value.size()));
}

QString Character_Named(char32_t c, qsizetype position)
{
    QString name;
    switch (c) {
    case '\n': name = QStringLiteral("a line break"); break;
    case '\r': name = QStringLiteral("a carriage return"); break;
    case '\t': name = QStringLiteral("a tab"); break;
    case 0x2028: name = QStringLiteral("a line separator"); break;
    case 0x2029: name = QStringLiteral("a paragraph separator"); break;
    default:
        name = QStringLiteral("a control character (") + Character_Code(c) + QLatin1Char(')');
    }
    return name + QStringLiteral(" as its character ") + QString::number(position);
}

bool Is_Acting_Character(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

QString Shown_As_Text(const QString &line, qsizetype bound)
{
    // A line the scripts have cut already ends with the note of how long it
    // was: that length is the line's, whatever is cut from it here.
    static const QRegularExpression cutBefore(QStringLiteral(" \\[\\.\\.\\. cut here: the line holds (\\d+) bytes\\]$"));
    const QRegularExpressionMatch note = cutBefore.match(line);
    const QString text = note.hasMatch() ? line.left(note.capturedStart()) : line;
    QString shown;
    qsizetype characters = 0;
    qsizetype kept = 0;
    for (const char32_t c : text.toUcs4()) {
        ++characters;
        if (characters > bound)
            continue;
        ++kept;
        if (Is_Acting_Character(c))
            shown += QLatin1Char('<') + Character_Code(c) + QLatin1Char('>');
        else
            shown += QString::fromUcs4(&c, 1);
    }
    if (note.hasMatch())
        return shown + (characters > kept ? QStringLiteral("...") : QString()) + note.captured(0);
    if (characters > kept)
        shown += QStringLiteral("... (%1 characters)").arg(characters);
    return shown;
}

bool Ini_Has_Key(const QString &file, const QString &section, const QString &key)
{
    QString value;
    return Find_Ini_Key(file, section, key, &value);
}

void Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QStringList lines;
    if (!Read_Lines(file, lines))
        return; // rewriting it from nothing would lose every other key
    int sectionAt = -1;
    int sectionEnd = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (Is_Section(lines[i], &name)) {
            if (sectionAt >= 0) {
                sectionEnd = i;
                break;
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = i;
        }
    }
    const QString entry = key + '=' + value;
    if (sectionAt < 0) {
        lines << '[' + section + ']' << entry;
    } else {
        bool replaced = false;
        for (int i = sectionAt + 1; i < sectionEnd; ++i) {
            if (Key_Of(lines[i]).compare(key, Qt::CaseInsensitive) == 0 && !Key_Of(lines[i]).isEmpty()) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            int at = sectionEnd;
            while (at > sectionAt + 1 && lines[at - 1].trimmed().isEmpty())
                --at; // keep the blank line that separates sections after the new key
            lines.insert(at, entry);
        }
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    // Set before the first byte is written, so the password is never in a
    // file others can read, not even the one about to replace the old.
    f.setPermissions(Ini_File_Permissions);
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    f.commit();
}
