// Writes the street measurement of ReportCharts.h as a graph file: the fixture of the report
// tests and of the sample report in docs/. Run: make_report_fixture tests/fixtures/report/street.ghf
#include "ReportCharts.h"

#include "graphmodel/GraphFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_report_fixture FILE.ghf\n", stderr);
        return 2;
    }
    if (const std::optional<QString> error = WriteGraphFile(streetChart(), QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    return 0;
}
