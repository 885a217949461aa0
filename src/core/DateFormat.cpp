/*
 * Derives the separator and the order of day, month and year from a short date pattern by looking
 * at its first two parts.
 */
#include "DateFormat.h"

DateFormat analyseDateFormat(const QString& shortDateFormat)
{
    const QString fmt = shortDateFormat.toLower();
    QChar separator = u'-';
    // The first candidate of this list found anywhere wins, not the leftmost in the pattern;
    // without one, '-' stays.
    for (QChar candidate : {u'/', u'-', u'.', u','}) {
        if (shortDateFormat.contains(candidate)) {
            separator = candidate;
            break;
        }
    }
    // "yyyy-MM-dd" gives p = 5, part1 "yyyy-" and part2 "MM-", hence order 3. With no separator p
    // is 0, part1 is empty and order stays 2.
    const qsizetype p = fmt.indexOf(separator) + 1; // 1-based, 0 when absent
    const QString part1 = fmt.left(p);
    const QString rest = fmt.mid(p);
    const QString part2 = rest.left(rest.indexOf(separator) + 1);

    int order = 2;
    if (part1.contains(u'd'))
        order = 1;
    else if (part1.contains(u'm'))
        order = 2;
    else if (part1.contains(u'y'))
        order = part2.contains(u'm') ? 3 : 4;
    return {separator, order};
}
