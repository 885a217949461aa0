// A program that runs an online run through the real run and journal code, in virtual time
// against the meter model, and prints every reading once it has been taken, as
// "<x> <y>" in hexadecimal floating point, until it is killed. The journal goes to the path
// given as the only argument.
#include "RunFixture.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: journal_child <journal path>\n");
        return 2;
    }
    RunFixture f({}, QString::fromLocal8Bit(argv[1]));
    f.start("0,2", "99999");
    int printed = 0;
    while (f.marks.runActive) {
        f.clock.runFor(1);
        for (; printed < f.run.readingCount(); ++printed) {
            const std::size_t i = std::size_t(printed);
            std::printf("%a %a\n", f.series().x[i], double(f.series().y[i]));
            std::fflush(stdout);
        }
    }
    return 0;
}
