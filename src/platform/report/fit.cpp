#include "platform/report/fit.h"

#include "platform/report/draw.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace report {


// Whether a text is narrower than width without measuring it: a text of
// plain letters no longer than its length in the widest of them.
bool Surely_Fits(const QString &text, int fontSize, bool bold, double width)
{
    thread_local std::unordered_map<int, double> widest;
    double &w = widest[fontSize * 2 + (bold ? 1 : 0)];
    if (w <= 0)
        for (char16_t c = 32; c < 127; ++c)
            w = std::max(w, Page_Metrics(fontSize, bold).horizontalAdvance(QChar(c)));
    if (text.size() * w > width)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; });
}

namespace {

// An object less than half a point lower stands on the same line of its section.
constexpr double Same_Line = 0.5;
// How many lines down a word kept at its size looks for room.
constexpr int Lines_Down = 6;
// The rule character the documents draw their lines with.
constexpr char16_t Rule_Char = 0x2500;

} // namespace

// A rule: the rule character, or a run of dashes or dots (a cut line), as
// long as its box.
bool Is_Rule(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.unicode() != Rule_Char && (text.size() < 8 || (c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('='))))
        return false;
    return std::all_of(text.begin(), text.end(), [c](QChar d) { return d == c; });
}

namespace {

// A figure: a number as the books print it, grouped or not, signed or in
// brackets, with its "Dr", "Cr" or "%" after it, or with its unit held to it
// by no-break spaces. A figure never wraps: it reads whole on one line or
// not at all (a unit goes under its figure only where nothing else fits).
bool Is_Figure(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+(]?\\s*[0-9][0-9,]*(\\.[0-9]+)?\\)?\\s*(Dr|Cr|%)?\\.?(\\x{00A0}[^ ]+)?\\s*$"));
    return figure.match(text).hasMatch();
}

// A word: a text without a blank (a figure, a document's number, a code or
// a name of one word, "JDH/TMB/A/26"), which the page never breaks. A
// figure held to its unit by no-break spaces is a figure, not a word.
bool Is_Word(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && !t.contains(QLatin1Char(' ')) && !t.contains(No_Break);
}

// The width of a text's widest word.
double Longest_Word(const QString &text, int fontSize, bool bold)
{
    double longest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, Text_Width(word, fontSize, bold));
    return longest;
}

// How far down a text's letters reach in its box: the body of the letters,
// centred as the text is drawn.
QPair<double, double> Body_Of(const PageItem &it)
{
    const double h = Is_Rule(it.text) ? 1 : it.fontSize * 0.9;
    const double c = it.rect.center().y();
    return {c - h / 2, c + h / 2};
}

// Whether two texts' letters share a line: their bodies overlap by more
// than a hair.
bool Share_A_Line(const PageItem &a, const PageItem &b)
{
    const auto [top, bottom] = Body_Of(a);
    const auto [otherTop, otherBottom] = Body_Of(b);
    return std::min(bottom, otherBottom) - std::max(top, otherTop) > 0.5;
}

// Where a text's letters stand across its box, as aligned; no wider than
// the box, as a text not fitted yet would be drawn.
QPair<double, double> Letters_Of(const PageItem &it, double width)
{
    width = std::min(width, it.rect.width());
    if (it.align & Qt::AlignRight)
        return {it.rect.right() - width, it.rect.right()};
    if (it.align & Qt::AlignHCenter)
        return {it.rect.center().x() - width / 2, it.rect.center().x() + width / 2};
    return {it.rect.left(), it.rect.left() + width};
}

// The box made as wide as the text (never narrower than it was), grown on
// the side away from the alignment.
void Widen_To(PageItem &it, double width)
{
    if (width <= it.rect.width())
        return;
    if (it.align & Qt::AlignRight)
        it.rect.setLeft(it.rect.right() - width);
    else if (it.align & Qt::AlignHCenter)
        it.rect.adjust(-(width - it.rect.width()) / 2, 0, (width - it.rect.width()) / 2, 0);
    else
        it.rect.setRight(it.rect.left() + width);
}

enum class Break_At { Blanks, Letters };

// The text in lines no wider than width where it can be: broken at its
// blanks; with Letters a word still wider between any two of its letters.
// A line may stay wider than width where no allowed break makes it narrower.
QStringList Break_Text(const QString &text, double width, int fontSize, bool bold, Break_At how, double later = -1)
{
    // The lines after the first may be wider (later); a word is broken by
    // the widest line it may stand on.
    if (later < 0)
        later = width;
    const double first = width;
    width = std::max(first, later);
    struct Piece {
        QString text;
        bool afterBlank;
    };
    QVector<Piece> pieces;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts;
        if (how == Break_At::Letters && Text_Width(word, fontSize, bold) > width) {
            QString run;
            for (QChar c : word) {
                if (!run.isEmpty() && Text_Width(run + c, fontSize, bold) > width) {
                    parts << run;
                    run.clear();
                }
                run += c;
            }
            if (!run.isEmpty())
                parts << run;
        } else {
            parts << word;
        }
        for (int k = 0; k < parts.size(); ++k)
            pieces.append({parts.at(k), k == 0 && !pieces.isEmpty()});
    }
    QStringList lines;
    QString line;
    for (const Piece &p : std::as_const(pieces)) {
        // A first word that only the later lines hold leaves the first empty.
        if (lines.isEmpty() && line.isEmpty() && later > first && Text_Width(p.text, fontSize, bold) > first) {
            lines << QString();
            line = p.text;
            continue;
        }
        const QString longer = line.isEmpty() ? p.text : line + (p.afterBlank ? QStringLiteral(" ") : QString()) + p.text;
        if (!line.isEmpty() && Text_Width(longer, fontSize, bold) > (lines.isEmpty() ? first : later)) {
            lines << line;
            line = p.text;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Whether the letters of `line` moved down by `shift` would stand on those
// of another text than item `self`'s (the letters of a text not fitted yet
// within its box). The text's own later lines move down with it, and so
// does what stands on a lower line of the section as the text grows.
template <typename Width_Of>
bool Letters_Blocked(const QVector<PageItem> &items, const QVarLengthArray<double, 64> &tops, int self, const PageItem &line, double shift,
                     const Width_Of &widthOf)
{
    PageItem moved = line;
    moved.rect.translate(0, shift);
    const auto [left, right] = Letters_Of(moved, Text_Width(moved.text, moved.fontSize, moved.bold));
    for (int j = 0; j < items.size(); ++j) {
        const PageItem &other = items[j];
        if (j == self || other.text.trimmed().isEmpty() || tops[j] > tops[self] + Same_Line)
            continue;
        // Its own lines, and those of a text in the same box on its line:
        // a document's alternatives, of which its requester shows one.
        const PageItem &own = items[self];
        if (tops[j] == tops[self]
            && (other.object == own.object || (other.rect.left() == own.rect.left() && other.rect.right() == own.rect.right())))
            continue;
        if (!Share_A_Line(moved, other))
            continue;
        const auto [otherLeft, otherRight] = Letters_Of(other, widthOf(j));
        if (std::min(right, otherRight) - std::max(left, otherLeft) > 0.5)
            return true;
    }
    return false;
}

} // namespace

// Fits every text of a section that is wider than its box, so that the page
// never cuts one. A rule is drawn as long as its box. A word (a figure, a
// document's number, a one-word name) first grows its box into the room its
// neighbours' letters leave free on its line, then takes room from the words
// beside it (which wrap in what is left), then the first line under its own
// with room, at its own size: it loses no letter and is never drawn
// smaller. A text of several words grows into the room no other box takes,
// else wraps at its own size between its words onto further lines, which
// push down what lies below it and go past the letters of another text that
// grew into their place; a word of it too wide for its box takes room from
// the neighbours' letters, or its text the first line under with room.
// minX and maxX bound the room: the page within its margins.
void Fit_Texts(QVector<PageItem> &items, QVarLengthArray<double, 64> &tops, QVector<Text_Growth> &grown, double minX, double maxX,
               double gap)
{
    // A text is measured only where its width decides something: whether it
    // fits its box (not where it plainly does), and where a figure beside it
    // needs the room its letters leave. -1: not measured yet.
    QVarLengthArray<double, 64> widths(items.size(), -1);
    const auto widthOf = [&](int j) {
        if (widths[j] < 0)
            widths[j] = items[j].text.isEmpty() ? 0 : Text_Width(items[j].text, items[j].fontSize, items[j].bold);
        return widths[j];
    };
    // The lines after item `from` of the text whose line grew (the same
    // object on the same line of the section, next among the items) move
    // down with it.
    const auto ownLinesDown = [&](int from, double extra) {
        for (int j = from + 1; j < items.size() && items[j].object == items[from].object && tops[j] == tops[from]; ++j)
            items[j].rect.translate(0, extra);
    };
    for (int i = 0; i < items.size(); ++i) {
        // A page count is written once the document ends, in its own box.
        if (items[i].object.startsWith(QLatin1Char('\x01')))
            continue;
        if (Surely_Fits(items[i].text, items[i].fontSize, items[i].bold, items[i].rect.width())
            || widthOf(i) <= items[i].rect.width() + 0.01)
            continue;
        PageItem &it = items[i];
        if (Is_Rule(it.text)) {
            const QChar c = it.text.front();
            const double each = Text_Width(QString(c), it.fontSize, it.bold);
            it.text = QString(std::max(0, int(it.rect.width() / each)), c);
            widths[i] = Text_Width(it.text, it.fontSize, it.bold);
            continue;
        }
        // A word (a text without a blank: a figure, a document's number, a
        // one-word name) is kept whole at its size: it finds its room as a
        // number does, and is never broken nor drawn smaller.
        const bool number = it.number || Is_Word(it.text);
        const bool figure = number || Is_Figure(it.text);
        // The room across the line of `at` between its nearest texts either
        // side (their letters, or their boxes). With pushing, the texts of
        // the section's lower lines do not count: they move down by as much
        // as the text does.
        const auto spanOf = [&](const PageItem &at, bool letters, bool pushing = false) {
            double lo = minX, hi = maxX;
            for (int j = 0; j < items.size(); ++j) {
                const PageItem &other = items[j];
                if (j == i || other.text.trimmed().isEmpty() || !Share_A_Line(at, other)
                    || (pushing && tops[j] > tops[i] + Same_Line))
                    continue;
                const QPair<double, double> across = letters ? Letters_Of(other, widthOf(j))
                                                             : QPair<double, double>{other.rect.left(), other.rect.right()};
                if ((across.first + across.second) / 2 < at.rect.center().x())
                    lo = std::max(lo, across.second + gap);
                else
                    hi = std::min(hi, across.first - gap);
            }
            return QPair<double, double>{lo, hi};
        };
        // The room beside the text on its line: from the nearest texts
        // either side (their letters for a word, their boxes for words that
        // wrap, which keep out of their neighbours' columns).
        const auto roomBeside = [&](const PageItem &at, bool letters) {
            const auto [lo, hi] = spanOf(at, letters);
            // A word whose own edge stands among a neighbour's letters has
            // no room there.
            if (letters && ((at.align & Qt::AlignRight) ? hi < at.rect.right() - 0.01
                                                         : !(at.align & Qt::AlignHCenter) && lo > at.rect.left() + 0.01))
                return 0.0;
            if (at.align & Qt::AlignRight)
                return at.rect.right() - std::min(at.rect.left(), lo);
            if (at.align & Qt::AlignHCenter)
                return 2 * std::max(at.rect.width() / 2, std::min(at.rect.center().x() - lo, hi - at.rect.center().x()));
            return std::max(at.rect.right(), hi) - at.rect.left();
        };
        const auto roomFor = [&](const PageItem &at) { return roomBeside(at, figure); };
        double room = roomFor(it);
        if (widths[i] <= room) {
            Widen_To(it, widths[i]);
            continue;
        }
        const auto wrapWords = [&](Break_At how) {
            // Words wrap at their own size, never smaller, at their blanks;
            // a word wider than the whole line breaks at the line's edge,
            // every letter of it printed.
            const int size = it.fontSize;
            QStringList lines;
            // Words that gave their first line's room to a number beside
            // them take their own box back on the lines under it, with the
            // room their first line has beyond it.
            QRectF later = it.laterLines;
            if (!later.isNull() && !(it.align & (Qt::AlignRight | Qt::AlignHCenter)))
                later.setRight(std::max(later.right(), it.rect.left() + room));
            const bool wider = !later.isNull();
            const auto tryLines = [&](Break_At how, bool laterWider) {
                const double rest = laterWider ? later.width() : room;
                lines = Break_Text(it.text, room, size, it.bold, how, rest);
                for (int k = 0; k < lines.size(); ++k)
                    if (Text_Width(lines.at(k), size, it.bold) > (k == 0 ? room : rest))
                        return false;
                return true;
            };
            const bool fits = (wider && tryLines(how, true)) || tryLines(how, false);
            const bool laterBox = wider && fits && lines.size() > 1;
            const double step = it.rect.height();
            const double at = tops[i];
            if (lines.size() > 1)
                grown.append({at, (lines.size() - 1) * step, it.object});
            QVector<PageItem> wrapped;
            for (int k = 0; k < lines.size(); ++k) {
                PageItem line = it;
                line.text = lines.at(k);
                line.fontSize = size;
                if (k > 0 && laterBox) {
                    line.rect.setLeft(later.left());
                    line.rect.setRight(later.right());
                }
                line.laterLines = QRectF();
                line.rect.translate(0, k * step);
                Widen_To(line, Text_Width(line.text, line.fontSize, line.bold));
                wrapped << line;
            }
            if (wrapped.isEmpty())
                return;
            // The lines after the first go where no other text's letters
            // stand: a neighbour's figure may have grown into this column's
            // room on a line below. Each goes down past them, the lines
            // after it with it.
            double shift = 0;
            for (int k = 1; k < wrapped.size(); ++k) {
                for (int tries = 0; tries < 64 && Letters_Blocked(items, tops, i, wrapped.at(k), shift, widthOf); ++tries)
                    shift += step;
                wrapped[k].rect.translate(0, shift);
            }
            if (shift > 0)
                grown.last().extra += shift;
            items[i] = wrapped.first();
            widths[i] = Text_Width(wrapped.first().text, wrapped.first().fontSize, wrapped.first().bold);
            for (int k = 1; k < wrapped.size(); ++k) {
                items.insert(i + k, wrapped.at(k));
                tops.insert(tops.begin() + i + k, at);
                widths.insert(widths.begin() + i + k, Text_Width(wrapped.at(k).text, wrapped.at(k).fontSize, wrapped.at(k).bold));
            }
            i += wrapped.size() - 1;
            if (wrapped.size() > 1)
                ownLinesDown(i, (wrapped.size() - 1) * step + shift);
        };
        if (!figure) {
            // A caption or a name wraps between its words. Its longest word,
            // wider than its box leaves, takes room from the columns beside
            // it that have room on its line, else its text takes the first
            // line under it that has; only a word wider than the whole line
            // is cut.
            const double longest = Longest_Word(it.text, it.fontSize, it.bold);
            if (longest > std::max(room, it.laterLines.width()) + 0.01) {
                if (longest <= roomBeside(it, true) + 0.01) {
                    room = longest;
                } else if (longest <= maxX - minX) {
                    for (int down = 1; down <= Lines_Down; ++down) {
                        PageItem lower = it;
                        lower.rect.translate(0, down * it.rect.height());
                        if (longest > roomBeside(lower, true) + 0.01)
                            continue;
                        grown.append({tops[i], down * it.rect.height(), it.object});
                        ownLinesDown(i, down * it.rect.height());
                        it = lower;
                        room = std::max(roomBeside(lower, false), longest);
                        break;
                    }
                }
            }
            wrapWords(longest > std::max(room, it.laterLines.width()) + 0.01 ? Break_At::Letters : Break_At::Blanks);
            continue;
        }
        // A number with no room on its line takes it from the words beside
        // it, first on the side it grows to, then on the other (its box
        // moving over), where they are not fitted yet: their box gives up
        // what the number needs, and they wrap in what is left at their own
        // size. Their longest word stays theirs, where it fits.
        if (number && !(it.align & Qt::AlignHCenter)) {
            const bool growsLeft = it.align & Qt::AlignRight;
            for (const bool leftwards : {growsLeft, !growsLeft}) {
                int nearest = -1;
                for (int j = 0; j < items.size(); ++j) {
                    const PageItem &other = items[j];
                    if (j == i || other.text.trimmed().isEmpty() || !Share_A_Line(it, other))
                        continue;
                    const bool beside = leftwards ? other.rect.center().x() < it.rect.center().x()
                                                  : other.rect.center().x() > it.rect.center().x();
                    if (beside
                        && (nearest < 0
                            || (leftwards ? other.rect.right() > items[nearest].rect.right()
                                          : other.rect.left() < items[nearest].rect.left())))
                        nearest = j;
                }
                if (nearest < 0 || Is_Rule(items[nearest].text))
                    continue;
                PageItem &words = items[nearest];
                // A word beside it gives the part of its box its letters
                // leave free, once it fits its box; words not fitted yet give
                // what they can wrap out of, their longest word kept.
                const bool word = Is_Word(words.text) || Is_Figure(words.text) || words.number;
                if (word ? widthOf(nearest) > words.rect.width() + 0.01 : nearest <= i)
                    continue;
                double longest = 0;
                if (!word) {
                    for (const QString &piece : words.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        longest = std::max(longest, Text_Width(piece, words.fontSize, words.bold));
                    longest = std::min(longest, words.rect.width() / 2);
                }
                const QPair<double, double> lettersBeside = Letters_Of(words, widthOf(nearest));
                // Taken on the side it does not grow to, the number moves
                // over: it ends where its room on its own side ends.
                const QRectF before = it.rect;
                QRectF box = it.rect;
                if (leftwards != growsLeft) {
                    if (leftwards)
                        box.setLeft(it.rect.left() + room - widths[i]);
                    else
                        box.setLeft(it.rect.right() - room);
                    box.setWidth(widths[i]);
                }
                const double edge = leftwards ? box.right() - widths[i] - gap : box.left() + widths[i] + gap;
                const double kept = leftwards ? edge - words.rect.left() : words.rect.right() - edge;
                if (word ? (leftwards ? edge < lettersBeside.second - 0.01 : edge > lettersBeside.first + 0.01) : kept < longest)
                    continue;
                const QRectF wordsBefore = words.rect;
                const QRectF laterBefore = words.laterLines;
                if (words.laterLines.isNull() && !word)
                    words.laterLines = words.rect;
                if (leftwards)
                    words.rect.setRight(std::min(words.rect.right(), edge));
                else
                    words.rect.setLeft(std::max(words.rect.left(), edge));
                if (leftwards != growsLeft)
                    it.rect = box;
                room = roomFor(it);
                if (widths[i] <= room + 0.01) {
                    Widen_To(it, widths[i]);
                    break;
                }
                it.rect = before;
                words.rect = wordsBefore;
                words.laterLines = laterBefore;
                room = roomFor(it);
            }
            if (widths[i] <= room + 0.01 && widths[i] <= it.rect.width() + 0.01)
                continue;
        }
        // A word of a name or a number (not a figure, whose place is its
        // column) with no room beside its box stands where its neighbours'
        // letters leave it room on its line, as near its box as it can, else
        // so on the first line under it with room.
        const auto placeOn = [&](PageItem &at, bool pushing) {
            const auto [lo, hi] = spanOf(at, true, pushing);
            const double w = widths[i];
            if (hi - lo < w - 0.01)
                return false;
            const double wanted = (at.align & Qt::AlignRight)      ? at.rect.right() - w
                                : (at.align & Qt::AlignHCenter) ? at.rect.center().x() - w / 2
                                                                : at.rect.left();
            at.rect.setLeft(std::clamp(wanted, lo, hi - w));
            at.rect.setWidth(w);
            return true;
        };
        if (!Is_Figure(it.text) && widths[i] <= maxX - minX) {
            if (placeOn(it, false))
                continue;
            // The lines under it as they stand, then with what lies below
            // it pushed down: a line of its own.
            bool placed = false;
            for (const bool pushing : {false, true})
                for (int down = 1; down <= Lines_Down && !placed; ++down) {
                    PageItem lower = it;
                    lower.rect.translate(0, down * it.rect.height());
                    if (!placeOn(lower, pushing))
                        continue;
                    grown.append({tops[i], down * it.rect.height(), it.object});
                    ownLinesDown(i, down * it.rect.height());
                    it = lower;
                    placed = true;
                }
            if (placed)
                continue;
        }
        // A word with no room on its line takes the first line under it
        // with room, at its own size, pushing what is below down (a
        // neighbour's total may have gone down a line before it).
        if (figure && widths[i] <= maxX - minX) {
            bool placed = false;
            for (int down = 1; down <= Lines_Down && !placed; ++down) {
                PageItem lower = it;
                lower.rect.translate(0, down * it.rect.height());
                if (widths[i] > roomFor(lower))
                    continue;
                grown.append({tops[i], down * it.rect.height(), it.object});
                ownLinesDown(i, down * it.rect.height());
                it = lower;
                Widen_To(it, widths[i]);
                placed = true;
            }
            if (placed)
                continue;
        }
        // Only a figure held to its unit that fits nowhere whole lets its
        // unit go under it, as words wrap.
        if (it.text.contains(No_Break)) {
            it.text.replace(No_Break, QLatin1Char(' '));
            wrapWords(Break_At::Blanks);
            continue;
        }
        // A word wider than the whole line is cut at the edge of the room
        // it has, every letter of it printed, as is one that found no line
        // with room at its size; a declared number stands as wide as it
        // needs.
        if (!it.number) {
            wrapWords(Break_At::Letters);
            continue;
        }
        Widen_To(it, widths[i]);
    }
}

} // namespace report
