/*
 * Function-local statics build each stream on its first call and keep it afterwards.
 */
#include "Streams.h"

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}
